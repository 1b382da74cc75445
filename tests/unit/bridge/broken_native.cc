// A library named libnative.so that lacks the native core's exports.
extern "C" __attribute__((visibility("default"))) int not_the_native_core() { return 0; }
