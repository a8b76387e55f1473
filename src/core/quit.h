// How the lower layers report that the run must end: they throw one of
// these, and control turns it into the exit (messages, colours, status).
#pragma once

namespace kova {

// The user chose to quit (ESC at the pause prompt): a normal end.
struct UserQuit {};

// The run cannot go on (a standard handle is missing); the layer that met
// it has said why on standard output.
struct FatalCondition {
  int status;
};

// Standard output could not be written (a full disk, a closed handle).
inline constexpr int kExitWriteError = 1;

}  // namespace kova
