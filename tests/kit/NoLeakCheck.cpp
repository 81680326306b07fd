// Linked into sanitizer builds of test programs that load Mesa's GL drivers, whose allocations
// leak at unload (from unnamed, already unloaded modules that suppressions cannot match).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
