// How the lower layers report that the run must end: they throw one of
// these, and control turns it into the exit (messages, colours, status).
#pragma once

namespace kova {

// Every status the program ends with. Several causes share the status 1;
// each has a name of its own so that the code says why it ends.
enum class ExitStatus : int {
  kOk = 0,
  kNoMemory = 1,      // an allocation failed
  kWriteError = 1,    // standard output could not be written (a full disk, a closed handle)
  kNoConsole = 1,     // a standard handle is missing
  kUnreadFolder = 1,  // a folder to be listed could not be read
  kNoDriveList = 1,   // the drive summary got no list of drives (no mount table)
  kInvalidSpec = 2,   // a filespec that resolves to nothing, or a limit the user crossed
};

inline int exit_code(ExitStatus s) { return static_cast<int>(s); }

// The user chose to quit (ESC at the pause prompt): a normal end.
struct UserQuit {};

// The run cannot go on; the layer that met it has said why.
struct FatalCondition {
  ExitStatus status;
};

}  // namespace kova
