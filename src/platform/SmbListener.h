#pragma once

// Whether an SMB server listens in this network namespace (the SMB port or
// the NetBIOS session port). The kernel is asked for those listeners only:
// its text tables of every socket grow with connections any user can open.
// Under a recorded root (SystemPaths) the recorded text tables answer.
namespace SmbListener {
bool Listens();
}
