#pragma once

#include "platform/NetlinkRecords.h"

#include <memory>
#include <vector>

// One look at the kernel's sockets shared by the readers of one pass on one
// thread: a page's IPv4 rows, its IPv6 rows and their owners come from the
// same dump, which costs as much as the rest of the pass, and so show the
// same moment.
namespace RecentSockets {

using Dump = std::shared_ptr<const std::vector<SocketRecord>>;

// Who reads after the IPv4 rows. Each takes a dump once: a second read of
// the same kind belongs to another pass and looks again.
enum class Reader { Ipv6Rows = 1, Owners = 2 };

// The first read of a pass: always a new dump of `protocol`'s sockets
// (IPPROTO_TCP or IPPROTO_UDP), kept for the readers after it. 0 or an
// errno value.
int ReadNew(int protocol, Dump& sockets);
// A later read of the same pass: the dump this thread made moments ago, when
// `reader` has not had it yet; a new one otherwise.
int Read(int protocol, Reader reader, Dump& sockets);

} // namespace RecentSockets
