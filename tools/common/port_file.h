// The port file of sim_server: started with "--port 0 --port-file PATH" it
// listens on a port of the system's choice and writes it to PATH as one
// line, under a temporary name that it then renames, so that a reader
// never sees a partial number.
#ifndef TOLMO_TOOLS_COMMON_PORT_FILE_H
#define TOLMO_TOOLS_COMMON_PORT_FILE_H

#include <string>

#include "tools/common/child_process.h"

namespace tolmo {
namespace tools {

// The port in the file: a number from 1 to 65535 and a line end, nothing
// else. 0 when the file is missing or holds anything other.
int readPortFile(const std::string& path);

// Waits up to timeout_ms for the port file that `server` writes. 0 when none
// came in time or the server ended without writing one.
int waitForPortFile(const std::string& path, ChildProcess& server, int timeout_ms);

}  // namespace tools
}  // namespace tolmo

#endif
