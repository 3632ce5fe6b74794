#pragma once
// The files a write puts beside its target while it runs (the new text, and the old one
// while it is being replaced), their names, and which of them are surely left over.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace brevolan::windows_platform {

// An absolute path in the extended-length form when it is longer than the system's
// classic limit.
std::wstring beyond_classic_limit(std::wstring full);

// Who writes: the computer (a mark of its name) and the process on it. Writers on other
// computers may save into the same shared folder.
struct Writer {
    std::uint64_t computer;
    DWORD process;
    static Writer current();
};

// Where the files of writes to one target go: in the target's folder, dot-named and
// marked with the target's name and their writer, so that what one write left can be
// told apart from what writes to other targets, or other writers, still use.
struct Beside {
    std::wstring folder;  // with its closing backslash
    std::wstring family;  // the beginning of each such file's name

    // `target`: an absolute path.
    explicit Beside(const std::wstring& target);
    // The name of a writer's `n`-th file, ending in ".tmp" (the new text) or ".old".
    std::wstring name_of(const Writer& writer, unsigned n, std::wstring_view ending) const;
    // The long form where the folder is long: the name is longer than the target's.
    std::wstring path_of(const std::wstring& name) const { return beyond_classic_limit(folder + name); }
};

// Whether a process of this id runs on this computer; one that cannot be looked at runs.
bool process_running(DWORD process);

// True only for a file of this family that no write can still be using: one of `self`'s
// own (its writes run one at a time, so none is under way) or of a process on this
// computer that no longer runs. Another computer's files, and names of any other form,
// are never judged left over.
bool surely_left_over(std::wstring_view name, const Beside& beside, const Writer& self,
                      bool (*running)(DWORD process) = process_running);

// Removes what earlier writes to the target left when they could not put a text in its
// place: once the target holds the newest text, theirs are older.
void remove_leftovers(const Beside& beside, const Writer& self);

}  // namespace brevolan::windows_platform
