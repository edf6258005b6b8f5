#include "viewer/generated_page_rules.h"

#include "viewer/html_text.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace quillfox {

namespace {

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// An IPv4 address (network order bytes) that is reachable on the public internet.
bool IsPublicIpv4(const std::array<std::uint8_t, 4>& a) {
    struct TBlock {
        std::uint32_t first;
        int prefix;
    };
    static constexpr TBlock refused[] = {
        {0x00000000, 8},  // this network
        {0x0A000000, 8},  // private
        {0x64400000, 10}, // shared address space (carrier-grade NAT)
        {0x7F000000, 8},  // loopback
        {0xA9FE0000, 16}, // link-local
        {0xAC100000, 12}, // private
        {0xC0000000, 24}, // IETF protocol assignments
        {0xC0000200, 24}, // documentation
        {0xC0A80000, 16}, // private
        {0xC6120000, 15}, // benchmarking
        {0xC6336400, 24}, // documentation
        {0xCB007100, 24}, // documentation
        {0xE0000000, 4},  // multicast
        {0xF0000000, 4},  // reserved, broadcast
    };
    const std::uint32_t address = (std::uint32_t{a[0]} << 24) | (std::uint32_t{a[1]} << 16) |
                                  (std::uint32_t{a[2]} << 8) | std::uint32_t{a[3]};
    for (const TBlock& block : refused) {
        const std::uint32_t mask = ~std::uint32_t{0} << (32 - block.prefix);
        if ((address & mask) == block.first)
            return false;
    }
    return true;
}

bool StartsWithBytes(const std::array<std::uint8_t, 16>& a, std::initializer_list<std::uint8_t> bytes) {
    std::size_t at = 0;
    for (const std::uint8_t byte : bytes) {
        if (a[at++] != byte)
            return false;
    }
    return true;
}

std::array<std::uint8_t, 4> Ipv4At(const std::array<std::uint8_t, 16>& a, std::size_t at) {
    return {a[at], a[at + 1], a[at + 2], a[at + 3]};
}

bool IsPublicIpv6(const std::array<std::uint8_t, 16>& a) {
    // ::/96 holds the unspecified and loopback addresses and the old IPv4-compatible form;
    // ::ffff:0:0/96 the IPv4-mapped form; 64:ff9b::/96 the well-known NAT64 prefix.
    if (StartsWithBytes(a, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) ||
        StartsWithBytes(a, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}) ||
        StartsWithBytes(a, {0, 0x64, 0xFF, 0x9B, 0, 0, 0, 0, 0, 0, 0, 0}))
        return IsPublicIpv4(Ipv4At(a, 12));
    if (StartsWithBytes(a, {0x20, 0x02})) // 6to4: the IPv4 address follows the prefix
        return IsPublicIpv4(Ipv4At(a, 2));
    if (StartsWithBytes(a, {0, 0x64, 0xFF, 0x9B, 0, 1})) // local-use NAT64
        return false;
    if (StartsWithBytes(a, {0x01, 0, 0, 0, 0, 0, 0, 0})) // discard
        return false;
    if (StartsWithBytes(a, {0x20, 0x01, 0x0D, 0xB8})) // documentation
        return false;
    if ((a[0] & 0xFE) == 0xFC) // unique local
        return false;
    if (a[0] == 0xFE && (a[1] & 0xC0) != 0 && (a[1] & 0xC0) != 0x40) // link-local, site-local
        return false;
    return a[0] != 0xFF; // multicast
}

} // namespace

bool IsPublicHost(std::string_view host) {
    // One final dot names the same host.
    if (EndsWith(host, "."))
        host.remove_suffix(1);
    if (host.empty())
        return false;
    const std::string name = AsciiLower(host);
    if (name == "localhost" || EndsWith(name, ".localhost"))
        return false;
    std::array<std::uint8_t, 4> ipv4{};
    if (::inet_pton(AF_INET, name.c_str(), ipv4.data()) == 1)
        return IsPublicIpv4(ipv4);
    if (name.find(':') != std::string::npos) {
        std::array<std::uint8_t, 16> ipv6{};
        if (::inet_pton(AF_INET6, name.c_str(), ipv6.data()) != 1)
            return false;
        return IsPublicIpv6(ipv6);
    }
    return true;
}

std::string WithEnabledFeature(std::string_view flags, std::string_view feature) {
    constexpr std::string_view key = "--enable-features=";
    std::string result(flags);
    std::string::size_type at = result.rfind(std::string(" ") + std::string(key));
    if (at != std::string::npos)
        at += 1;
    else if (result.compare(0, key.size(), key) == 0)
        at = 0;
    if (at == std::string::npos)
        return result + (result.empty() ? "" : " ") + std::string(key) + std::string(feature);
    const std::string::size_type first = at + key.size();
    const std::string::size_type end = std::min(result.find(' ', first), result.size());
    const std::string_view list = std::string_view(result).substr(first, end - first);
    for (std::string_view::size_type start = 0; start <= list.size();) {
        const std::string_view::size_type comma = std::min(list.find(',', start), list.size());
        if (list.substr(start, comma - start) == feature)
            return result;
        start = comma + 1;
    }
    result.insert(end, (end > first ? "," : "") + std::string(feature));
    return result;
}

std::string GeneratedPageHead(std::string_view baseAddress) {
    std::string head;
    // The base element comes first: the policy below refuses every later one, so the page's
    // own base elements change nothing.
    if (!baseAddress.empty())
        head += "<base href=\"" + EscapeHtml(baseAddress) + "\">";
    head += "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'; object-src 'none'; "
            "frame-src 'none'; child-src 'none'; worker-src 'none'; base-uri 'none'; "
            "form-action http: https:\">";
    return head;
}

} // namespace quillfox
