// libvlc unloads its plug-ins when it is released. LeakSanitizer then cannot
// name the module of an allocation that a plug-in left behind, so its report
// could not be told apart from one of ours. Keeping every library loaded until
// exit lets tests/lsan.supp name the engine's modules.
extern "C" int dlclose(void*) {
    return 0;
}
