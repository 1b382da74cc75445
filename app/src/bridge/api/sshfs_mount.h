// The sshfs mount records of the native core.
#pragma once

#include "torvane/schema/records_sshfs_mount.h"
