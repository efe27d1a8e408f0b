// The writers' output (platform/system/output_file.h: files by a checked walk
// and a commit, printer ports, devices), and the writers' own check of the
// dialog's path.
#pragma once

#include "platform/system/output_file.h"

namespace tq::output {

using tq::sys::CommitSteps;
using tq::sys::OutputCommitSteps;
using tq::sys::OutputCreatedSeam;
using tq::sys::OutputError;
using tq::sys::OutputFile;
using tq::sys::OutputOpenSeam;

struct OutputChoice;

// Refuses an empty Edcam (the file would land in the working folder).
void RequirePath(const OutputChoice& choice);

}  // namespace tq::output
