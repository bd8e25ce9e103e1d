#include "bench/support/ProcessUsage.h"

#include <X11/extensions/XRes.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace bench {

namespace {

// Entries of a /proc folder, without "." and "..".
long countEntries(const char* folder) {
    DIR* dir = opendir(folder);
    if (dir == nullptr)
        return -1;
    long count = 0;
    while (const dirent* entry = readdir(dir))
        count += entry->d_name[0] != '.';
    closedir(dir);
    return count;
}

long residentKib() {
    long kib = -1;
    char line[256];
    FILE* status = std::fopen("/proc/self/status", "r");
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kib = std::atol(line + 6);
    if (status != nullptr)
        std::fclose(status);
    return kib;
}

// Adds the client's resources to the usage; shared-memory segments apart.
void addResourcesOf(Display* display, XID client, ProcessUsage* usage) {
    int types = 0;
    XResType* counts = nullptr;
    if (!XResQueryClientResources(display, client, &types, &counts))
        return;
    const Atom shm = XInternAtom(display, "ShmSeg", True);
    for (int i = 0; i < types; ++i)
        (counts[i].resource_type == shm ? usage->xShmSegments : usage->xResources) +=
            counts[i].count;
    XFree(counts);
}

} // namespace

ProcessUsage ProcessUsage::ofSelf(Display* display) {
    ProcessUsage usage;
    usage.rssKib = residentKib();
    // The listing counts its own descriptor.
    usage.descriptors = countEntries("/proc/self/fd") - 1;
    usage.threads = countEntries("/proc/self/task");
    readX(display, getpid(), &usage);
    return usage;
}

void ProcessUsage::readX(Display* display, pid_t pid, ProcessUsage* usage) {
    int event = 0, error = 0;
    if (!XResQueryExtension(display, &event, &error))
        return;
    XResClientIdSpec all{0, XRES_CLIENT_ID_PID_MASK};
    long ids = 0;
    XResClientIdValue* values = nullptr;
    if (XResQueryClientIds(display, 1, &all, &ids, &values) != Success)
        return;
    usage->xClients = usage->xResources = usage->xShmSegments = 0;
    for (long i = 0; i < ids; ++i) {
        if (XResGetClientPid(&values[i]) != pid)
            continue;
        ++usage->xClients;
        addResourcesOf(display, values[i].spec.client, usage);
    }
    XResClientIdsDestroy(ids, values);
}

} // namespace bench
