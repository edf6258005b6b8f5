#pragma once

#include <string>
#include <string_view>

namespace quillfox {

// Whether `host` (a URL's host as the web engine writes it: IPv4 in dotted decimal, IPv6
// without brackets) may be reached from a page the program generated. Refused: the names
// "localhost" and "*.localhost" (the engine answers them itself, without asking DNS), IPv4
// this-network, private (10/8, 172.16/12, 192.168/16), shared (100.64/10), loopback,
// link-local, documentation, benchmark, IETF protocol, multicast and reserved addresses, and
// IPv6 unspecified, loopback, unique-local, site-local, link-local, multicast, discard and
// documentation addresses, and those that carry an IPv4 address (mapped, compatible, NAT64,
// 6to4) whose IPv4 address is refused. A host that looks like an IPv6 address but does not
// read as one, and the empty host, are refused too. Any other name is allowed here: what it
// resolves to is checked by the engine when it connects.
bool IsPublicHost(std::string_view host);

// What goes before a generated page when it is shown: a base element with `baseAddress` (when
// it is not empty; the caller gives only absolute http or https addresses), so that relative
// links resolve against it, then a content security policy that no part of the page can loosen: no script of
// any kind (elements, event handler attributes, javascript: addresses), no plug-in objects, no frames, no
// workers, no further base element, and forms that submit only to http and https addresses. Both come before
// anything of the page, so every part of the page is under them.
std::string GeneratedPageHead(std::string_view baseAddress);

// Chromium command-line switches `flags` with `feature` added to the list of their
// --enable-features switch, or with such a switch added at the end; a feature already on the
// list is not added again. The other switches stay as they were.
std::string WithEnabledFeature(std::string_view flags, std::string_view feature);

} // namespace quillfox
