// The sftp records of the native core.
#pragma once

#include "torvane/schema/records_sftp.h"
