/*
 * Loads the application library with dlopen, resolves its plug-in registration and main entry
 * points, and runs them in that order. load_app_library returns either both function pointers or
 * an error text. The library handle is never closed. run_app turns a non-zero status or any C++
 * exception from the application into a failure reason, so callers only need to test for an empty
 * string.
 */
#include "app_loader.h"

#include <dlfcn.h>

#include <exception>

namespace torvane::engine {

namespace {

// dlerror() both returns and clears the pending error, so `fallback` is used when nothing was
// recorded.
std::string last_dl_error(const std::string& fallback) {
  const char* error = dlerror();
  return error != nullptr ? std::string(error) : fallback;
}

// The address of `symbol`, or NULL with `error` set.
void* find_symbol(void* library, const char* symbol, const std::string& path, std::string& error) {
  // Clears any stale error first, so a NULL from dlsym can be told apart: a set error means the
  // symbol is missing, and no error means the symbol exists with a NULL value.
  dlerror();
  void* address = dlsym(library, symbol);
  if (address == nullptr) {
    error = "the application library " + path + " has no " + symbol + ": " +
            last_dl_error("the symbol is NULL");
  }
  return address;
}

}  // namespace

AppLoadResult load_app_library(const std::string& path) {
  AppLoadResult result;
  // Drops any error left by earlier dl calls, so the message below describes this dlopen only.
  dlerror();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    result.error =
        "cannot load the application library " + path + ": " + last_dl_error("unknown error");
    return result;
  }
  void* register_plugins =
      find_symbol(library, TORVANE_APP_REGISTER_PLUGINS_SYMBOL, path, result.error);
  // Stops at the first missing symbol, so `error` names only that one, and both entry points stay
  // NULL.
  if (register_plugins == nullptr) return result;
  void* app_main = find_symbol(library, TORVANE_APP_MAIN_SYMBOL, path, result.error);
  if (app_main == nullptr) return result;
  result.entry_points.register_plugins =
      reinterpret_cast<TorvaneAppRegisterPluginsFunc>(register_plugins);
  result.entry_points.main = reinterpret_cast<TorvaneAppMainFunc>(app_main);
  return result;
}

std::string run_app(const AppEntryPoints& entry_points, const TorvaneHost* host,
                    const char* const* arguments) {
  // Counts the NULL-terminated arguments; a NULL `arguments` gives argc 0.
  int argc = 0;
  while (arguments != nullptr && arguments[argc] != nullptr) ++argc;
  // The entry point always receives a real NULL-terminated array, never a NULL pointer.
  static const char* const no_arguments[] = {nullptr};
  try {
    entry_points.register_plugins(host);
    const int status =
        entry_points.main(host, argc, arguments != nullptr ? arguments : no_arguments);
    // For example, a status of 3 yields "the application's entry point returned 3".
    if (status != 0) return "the application's entry point returned " + std::to_string(status);
  } catch (const std::exception& error) {
    return std::string("the application threw: ") + error.what();
  } catch (...) {
    return "the application threw an unknown exception";
  }
  return {};
}

}  // namespace torvane::engine
