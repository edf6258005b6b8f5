/*
 * Turns the numeric results of a request into the texts the user reads and into progress figures.
 * A transport error number is looked at before the HTTP status: RequestFailureReason picks the
 * text from the tables, and RequestOutcome takes an empty text as success and wraps another one in
 * the failure report. WinSockCodeFromErrno and StatusOfStatusLine produce numbers of the kinds
 * those functions take, and the two progress functions turn a 64-bit length into a 32-bit total
 * and a percentage. The code keeps no state between calls.
 */
#include "feed/http_results.h"

#include "common/program_texts.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace quillfox {

namespace {

// One row of the tables below. The text is a string literal, so Find can hand out the pointer with
// no question of ownership.
struct CodeText {
    int code;
    const char* text;
};

// The Windows Sockets error texts, by number.
constexpr CodeText kSocketTexts[] = {
    {10004, "Interrupted system call"},
    {10009, "Bad file number"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open files"},
    {10035, "Operation would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on non-socket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Protocol not available"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Address not available"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Network dropped connection on reset"},
    {10053, "Connection aborted"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Can't send after socket shutdown"},
    {10059, "Too many references: can't splice"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10062, "Too many levels of symbolic links"},
    {10063, "File name too long"},
    {10064, "Host is down"},
    {10065, "No route to host"},
    {10066, "Directory not empty"},
    {10067, "Too many processes"},
    {10068, "Too many users"},
    {10069, "Disc quota exceeded"},
    {10070, "Stale NFS file handle"},
    {10071, "Too many levels of remote in path"},
    {10091, "Network subsystem is unusable"},
    {10092, "Winsock DLL cannot support this application"},
    {10093, "Winsock not initialized"},
    {10101, "Disconnect"},
    {11001, "Host not found"},
    {11002, "Non-authoritative host not found"},
    {11003, "Non-recoverable error"},
    {11004, "Valid name, no data record of requested type"},
};

// These numbers and those of kSocketTexts do not overlap, so the order of the two lookups in
// TransportErrorText does not change the result.
constexpr CodeText kOwnTexts[] = {
    {kErrTransferFailed, "Transfer failed"},
    {kErrCertificate, "Server certificate could not be verified"},
    {kErrTooManyRedirects, "Too many redirections"},
    {kErrIncompleteBody, "Document incomplete: the connection closed before its end"},
    {kErrNoAnswer, "Connection closed without an answer"},
    {kErrBadAddress, "Invalid address"},
    {kErrBadResponse, "Invalid answer from the server"},
    {kErrOutOfMemory, "Not enough memory for the document"},
    {kErrTooLarge, "Document too large"},
    {kErrSecureConnection, "Secure connection failed"},
    {kErrHeaderTooLong, "Header of the answer too long"},
};

// A failing status without a row here, such as 302 or 418, gets "Code 302" or "Code 418" from
// StatusReason.
constexpr CodeText kStatusTexts[] = {
    {400, "Bad request"},
    {401, "Not authorised"},
    {402, "Payment required"},
    {403, "Forbidden"},
    {404, "Not found"},
    {405, "Method not allowed"},
    {406, "Not acceptable"},
    {407, "Proxy authentication required"},
    {408, "Request timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length required"},
    {412, "Precondition failed"},
    {413, "Request entity too large"},
    {414, "Request URI too long"},
    {415, "Unsupported media type"},
    {416, "Requested range not satisfiable"},
    {417, "Expectation failed"},
    {500, "Internal server error"},
    {501, "Not implemented"},
    {502, "Bad gateway"},
    {503, "Service unavailable"},
    {504, "Gateway timeout"},
    {505, "HTTP version not supported"},
};

// The array is taken by reference so that its length is deduced; rows can be added to a table
// without a count to keep in step. A null result means the number has no row, and the caller goes
// on to its next table or its default text.
template <std::size_t N>
const char* Find(const CodeText (&table)[N], int code) {
    for (const auto& entry : table) {
        if (entry.code == code)
            return entry.text;
    }
    return nullptr;
}

} // namespace

std::string TransportErrorText(int code) {
    if (const char* text = Find(kSocketTexts, code))
        return text;
    if (const char* text = Find(kOwnTexts, code))
        return text;
    return "Not a WinSock error";
}

// The numbers returned have rows in kSocketTexts, so TransportErrorText finds a text for each of
// them; a new case needs its row there too.
int WinSockCodeFromErrno(int errnoValue) {
    switch (errnoValue) {
    case EINTR:
        return 10004;
    case EBADF:
        return 10009;
    case EACCES:
        return 10013;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EMFILE:
        return 10024;
    // On Linux EAGAIN has the same value, so it ends here as well, and a separate case for it
    // would not compile.
    case EWOULDBLOCK:
        return 10035;
    case EINPROGRESS:
        return 10036;
    case EALREADY:
        return 10037;
    case ENOTSOCK:
        return 10038;
    case EDESTADDRREQ:
        return 10039;
    case EMSGSIZE:
        return 10040;
    case EPROTOTYPE:
        return 10041;
    case ENOPROTOOPT:
        return 10042;
    case EPROTONOSUPPORT:
        return 10043;
    case ESOCKTNOSUPPORT:
        return 10044;
    case EOPNOTSUPP:
        return 10045;
    case EPFNOSUPPORT:
        return 10046;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
        return 10054;
    case EPIPE:
        return 10054; // the peer reset the connection while we wrote
    case ENOBUFS:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ESHUTDOWN:
        return 10058;
    case ETOOMANYREFS:
        return 10059;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case ELOOP:
        return 10062;
    case ENAMETOOLONG:
        return 10063;
    case EHOSTDOWN:
        return 10064;
    case EHOSTUNREACH:
        return 10065;
    // RequestFailureReason reads 0 as "no transport error", so a caller needs another number, such
    // as kErrTransferFailed, if this failure is to be reported.
    default:
        return 0;
    }
}

std::string StatusReason(int statusCode) {
    // Success has to leave before the fallback at the end, which gives a non-empty text for
    // whatever number reaches it, "Code 0" included.
    if (statusCode >= 100 && statusCode <= 299)
        return {};
    if (const char* text = Find(kStatusTexts, statusCode))
        return text;
    return "Code " + std::to_string(statusCode);
}

std::optional<int> StatusOfStatusLine(std::string_view line) {
    constexpr std::string_view kPrefix = "HTTP/";
    if (!line.starts_with(kPrefix))
        return std::nullopt;
    std::size_t at = kPrefix.size();
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const std::size_t versionStart = at;
    while (at < line.size() && (isDigit(line[at]) || line[at] == '.'))
        ++at;
    // Turns down "HTTP/ 200", which has no version, and "HTTP/1.1", which ends after it. The
    // length is tested before line[at] is read.
    if (at == versionStart || at == line.size() || line[at] != ' ')
        return std::nullopt;
    while (at < line.size() && line[at] == ' ')
        ++at;
    int status = 0;
    std::size_t digits = 0;
    // Up to four digits are read, one more than allowed, so that 2000 is rejected below and not
    // taken for 200. The bound also keeps a long run of digits from overflowing the int.
    while (at < line.size() && isDigit(line[at]) && digits < 4) {
        status = status * 10 + (line[at] - '0');
        ++digits;
        ++at;
    }
    if (digits == 0 || digits > 3)
        return std::nullopt;
    // A line cut short after its digits might hold a longer status.
    if (at == line.size() || (line[at] != ' ' && line[at] != '\r' && line[at] != '\n'))
        return std::nullopt;
    return status;
}

std::string RequestFailureReason(int errCode, int statusCode) {
    // The upper bits go before the test: 0x1274D is reported as 10061, and 0x10000 counts as no
    // error.
    const int code = errCode & 0xFFFF;
    // The literal is split because a hex escape takes in as many hex digits as follow it, and the
    // "d" of "digo" is one. The two bytes are "ó" in UTF-8, so 10061 gives "Connection refused
    // (Código 10061)".
    if (code != 0)
        return TransportErrorText(code) +
               " (C\xC3\xB3"
               "digo " +
               std::to_string(code) + ")";
    return StatusReason(statusCode);
}

// The reason text alone decides: (0, 200) succeeds, (0, 404) fails with "Not found", and (10060,
// 200) fails although the status is good.
TOutcome RequestOutcome(int errCode, int statusCode) {
    const std::string reason = RequestFailureReason(errCode, statusCode);
    if (reason.empty())
        return TOutcome::Success();
    return TOutcome::Failure(FailureReport(reason), MessageKind::Information);
}

std::string FailureReport(std::string_view reason) {
    return TryAgainLaterMessage("Error downloading link.\r\n(" + std::string(reason) + ")");
}

std::string StartFailureMessage() { return TryAgainLaterMessage("Error downloading link."); }

TOutcome StartFailure() { return TOutcome::Failure(StartFailureMessage(), MessageKind::Information); }

std::int32_t ProgressTotalFor(std::int64_t contentLength) {
    // With a total of 1, ProgressPosition gives 0 before the first byte and 100 from then on. A
    // length of 0 passes through as 0, for which it gives no position.
    if (contentLength < 0)
        return 1;
    // The cap is applied in 64 bits, before the narrowing: 3000000000 becomes 2147483647.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(contentLength, std::numeric_limits<std::int32_t>::max()));
}

std::optional<int> ProgressPosition(std::int64_t value, std::int32_t total) {
    if (total <= 0)
        return std::nullopt;
    // Past this point value is below total, which bounds the product below from above.
    if (value >= total)
        return 100;
    // The lower bound keeps a very negative value from overflowing the product. For 30000000 of
    // 40000000 the product is 3000000000, too large for 32 bits, and the result is 75.
    const std::int64_t bounded = std::max<std::int64_t>(value, std::numeric_limits<std::int32_t>::min());
    return static_cast<int>(bounded * 100 / total);
}

} // namespace quillfox
