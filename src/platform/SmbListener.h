#pragma once

// Whether an SMB server listens in this network namespace (the SMB port or
// the NetBIOS session port), from the kernel's socket lists.
namespace SmbListener {
bool Listens();
}
