#!/usr/bin/env bash
# A network lab in namespaces for the echo, trace and scanner tests.
# Usage: scripts/lab.sh up NAME | down NAME   (root, or inside `unshare -rnm`)
#        scripts/lab.sh lossy NAME on [PERCENT] | lossy NAME off
#   lossy: NAME-r1 (hop 1) drops PERCENT (1 to 99, default 50) of the
#   time exceeded messages and echo replies it sends itself, of both
#   families, picked at random; what it forwards (and neighbour discovery)
#   is left alone.
#
#   NAME-c (client) 198.18.0.1/24
#     -> NAME-r1 198.18.0.254/24 | 198.18.1.1/24
#     -> NAME-r2 198.18.1.2/24   | 198.18.2.1/24
#     -> NAME-sw (bridge) -> NAME-h1 198.18.2.10, NAME-h2 198.18.2.11
#   In NAME-r2: 198.18.3.0/24 blackholed (silence), and reject rules for
#   198.18.4.0/24 admin-prohibited, 198.18.5.0/24 net-unreachable,
#   198.18.6.0/24 host-unreachable.
# IPv6 beside it, the same shape in 2001:db8::/32 (documentation addresses):
#   NAME-c 2001:db8::1/64 -> NAME-r1 2001:db8::fe/64 (also fe80::fe) |
#   2001:db8:1::1/64 -> NAME-r2 2001:db8:1::2/64 | 2001:db8:2::1/64 ->
#   NAME-h1 2001:db8:2::10, NAME-h2 2001:db8:2::11. In NAME-r2:
#   2001:db8:3::/64 blackholed, reject rules for 2001:db8:4::/64
#   admin-prohibited and 2001:db8:5::/64 no-route, and 2001:db8:6::/64 on
#   the hosts' link where no host answers neighbour discovery: address
#   unreachable after 0.3 s. (A reject rule's addr-unreachable reaches the
#   wire as no-route on this kernel.)
# Every address is inside the namespaces (198.18.0.0/15 and 2001:db8::/32
# are for tests and documentation only).
set -euo pipefail

cmd=${1:-}
name=${2:-}
usage() { echo "usage: $0 up|down NAME | lossy NAME on [PERCENT] | lossy NAME off" >&2; exit 2; }
[[ "$cmd" =~ ^(up|down|lossy)$ && "$name" =~ ^[A-Za-z0-9_-]{1,40}$ ]] || usage
namespaces=("$name-c" "$name-r1" "$name-r2" "$name-sw" "$name-h1" "$name-h2")

if [ "$cmd" = lossy ]; then
    state=${3:-} percent=${4:-50}
    [[ "$state" =~ ^(on|off)$ && "$percent" =~ ^[1-9][0-9]?$ ]] || usage
    ip netns exec "$name-r1" nft delete table inet lossy 2>/dev/null || true
    [ "$state" = off ] && exit 0
    ip netns exec "$name-r1" nft -f - <<NFT
table inet lossy {
    chain out {
        type filter hook output priority 0; policy accept;
        icmp type { time-exceeded, echo-reply } numgen random mod 100 < $percent drop
        icmpv6 type { time-exceeded, echo-reply } numgen random mod 100 < $percent drop
    }
}
NFT
    exit 0
fi

down() {
    for ns in "${namespaces[@]}"; do
        ip netns del "$ns" 2>/dev/null || true
    done
}

if [ "$cmd" = down ]; then
    down
    exit 0
fi

# setsys NS KEY=VALUE...: sysctls without needing procps, one exec per call.
setsys() {
    local ns=$1 script= setting
    shift
    for setting in "$@"; do
        script+="echo '${setting#*=}' > /proc/sys/$(echo "${setting%%=*}" | tr . /) && "
    done
    ip netns exec "$ns" sh -c "${script}true"
}

trap 'down; exit 1' ERR
down
for ns in "${namespaces[@]}"; do
    ip netns add "$ns"
    ip -n "$ns" link set lo up
    # ICMP errors are rate-limited by default: the tests need every one.
    # For ICMPv6 the empty mask also lets errors past the host-wide limit.
    # No duplicate address detection: addresses are usable at once, not
    # tentative for a second or more (set before any link exists).
    setsys "$ns" net.ipv4.icmp_ratemask=0 net.ipv6.icmp.ratelimit=0 net.ipv6.icmp.ratemask= \
        net.ipv6.conf.all.accept_dad=0 net.ipv6.conf.default.accept_dad=0
done

# link NS1 IF1 NS2 IF2: a veth pair between two namespaces.
link() {
    ip -n "$1" link add "$2" type veth peer name "$4" netns "$3"
    ip -n "$1" link set "$2" up
    ip -n "$3" link set "$4" up
}

c="$name-c" r1="$name-r1" r2="$name-r2" sw="$name-sw" h1="$name-h1" h2="$name-h2"
link "$c" eth0 "$r1" eth0
link "$r1" eth1 "$r2" eth0
link "$r2" eth1 "$sw" p0
link "$sw" p1 "$h1" eth0
link "$sw" p2 "$h2" eth0

ip -n "$sw" link add br0 type bridge
for port in p0 p1 p2; do ip -n "$sw" link set "$port" master br0; done
ip -n "$sw" link set br0 up

ip -n "$c" addr add 198.18.0.1/24 dev eth0
ip -n "$c" route add default via 198.18.0.254
# The client's own user may open datagram ICMP sockets.
setsys "$c" "net.ipv4.ping_group_range=0 2147483647"

ip -n "$r1" addr add 198.18.0.254/24 dev eth0
ip -n "$r1" addr add 198.18.1.1/24 dev eth1
ip -n "$r1" route add default via 198.18.1.2
setsys "$r1" net.ipv4.ip_forward=1

ip -n "$r2" addr add 198.18.1.2/24 dev eth0
ip -n "$r2" addr add 198.18.2.1/24 dev eth1
ip -n "$r2" route add 198.18.0.0/24 via 198.18.1.1
ip -n "$r2" route add blackhole 198.18.3.0/24
# Routed on towards the hosts so that the forward rules below see them.
ip -n "$r2" route add 198.18.4.0/22 via 198.18.2.10
setsys "$r2" net.ipv4.ip_forward=1
ip netns exec "$r2" nft -f - <<'NFT'
table ip lab {
    chain forward {
        type filter hook forward priority 0; policy accept;
        ip daddr 198.18.4.0/24 reject with icmp type admin-prohibited
        ip daddr 198.18.5.0/24 reject with icmp type net-unreachable
        ip daddr 198.18.6.0/24 reject with icmp type host-unreachable
    }
}
NFT

for host in "$h1:198.18.2.10" "$h2:198.18.2.11"; do
    ns=${host%%:*} address=${host#*:}
    ip -n "$ns" addr add "$address/24" dev eth0
    ip -n "$ns" route add default via 198.18.2.1
done

ip -n "$c" -6 addr add 2001:db8::1/64 dev eth0
ip -n "$c" -6 route add default via 2001:db8::fe

# A link-local address that is known in advance, for zone-scoped requests.
ip -n "$r1" -6 addr add fe80::fe/64 dev eth0
ip -n "$r1" -6 addr add 2001:db8::fe/64 dev eth0
ip -n "$r1" -6 addr add 2001:db8:1::1/64 dev eth1
ip -n "$r1" -6 route add default via 2001:db8:1::2
setsys "$r1" net.ipv6.conf.all.forwarding=1

ip -n "$r2" -6 addr add 2001:db8:1::2/64 dev eth0
ip -n "$r2" -6 addr add 2001:db8:2::1/64 dev eth1
ip -n "$r2" -6 route add 2001:db8::/64 via 2001:db8:1::1
ip -n "$r2" -6 route add blackhole 2001:db8:3::/64
ip -n "$r2" -6 route add 2001:db8:4::/62 via 2001:db8:2::10
ip -n "$r2" -6 route add 2001:db8:6::/64 dev eth1
setsys "$r2" net.ipv6.conf.all.forwarding=1 net.ipv6.neigh.eth1.retrans_time_ms=100
ip netns exec "$r2" nft -f - <<'NFT'
table ip6 lab6 {
    chain forward {
        type filter hook forward priority 0; policy accept;
        ip6 daddr 2001:db8:4::/64 reject with icmpv6 type admin-prohibited
        ip6 daddr 2001:db8:5::/64 reject with icmpv6 type no-route
    }
}
NFT

for host in "$h1:2001:db8:2::10" "$h2:2001:db8:2::11"; do
    ns=${host%%:*} address=${host#*:}
    ip -n "$ns" -6 addr add "$address/64" dev eth0
    ip -n "$ns" -6 route add default via 2001:db8:2::1
done
trap - ERR
