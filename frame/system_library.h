#pragma once
#include <windows.h>

// Libraries of the system's own, loaded when a feature first needs them.
// A bare name would search the program's own folder first, and a file
// planted beside a downloaded saver would run in the system's place.

// From the system directory, by full path; null if it is not there.
HMODULE LoadSystemLibrary(const char* name);

// The common controls that the manifest binds (version 6 where the system
// has it), else the system directory's; null if neither loads.
HMODULE LoadCommonControls();

// An entry point of a loaded library as the type it is called through;
// null if the library or the entry is missing.
template <class Entry> Entry SystemEntry(HMODULE library, const char* name) {
    if (library == nullptr) return nullptr;
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}
