#pragma once

#include "common/outcome.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillfox {

// Transport failures that have no socket error number of their own. They sit outside the
// WinSock family (10004 to 11031) and inside the 16 bits that the request-done event reads.
inline constexpr int kErrTransferFailed = 20000;   // any other failure of the transfer
inline constexpr int kErrCertificate = 20001;      // TLS peer verification failed
inline constexpr int kErrTooManyRedirects = 20002; // the redirection bound was reached
inline constexpr int kErrIncompleteBody = 20003;   // the body ended before its Content-Length
inline constexpr int kErrNoAnswer = 20004;         // the server closed without answering
inline constexpr int kErrBadAddress = 20005;       // the address is malformed or not http(s)
inline constexpr int kErrBadResponse = 20006;      // the answer is not HTTP or breaks its rules
inline constexpr int kErrOutOfMemory = 20007;      // the body did not fit in memory
inline constexpr int kErrTooLarge = 20008;         // the body is larger than the client accepts
inline constexpr int kErrSecureConnection = 20009; // the TLS handshake failed
inline constexpr int kErrHeaderTooLong = 20010;    // a header line of the answer is over-long

// The socket layer's description of a transport error number: the Windows Sockets texts for
// that family (10061 "Connection refused", 11001 "Host not found", ...), a text of its own for
// each failure above, and "Not a WinSock error" for any other number.
std::string TransportErrorText(int code);

// The WinSock number that stands for an operating-system error number (errno), or 0.
int WinSockCodeFromErrno(int errnoValue);

// The reason text of a final HTTP status: the table's texts for 400 to 417 and 500 to 505,
// "Code " and the status for every other failing status (418 to 499, 506 and above, and the
// statuses below 100 and from 300 to 399 that no redirection follows). Statuses 100 to 299
// succeed and have no reason: the result is empty.
std::string StatusReason(int statusCode);

// The status of an HTTP status line ("HTTP/1.0 099 Odd" gives 99): "HTTP/", a version, blanks
// and one to three digits followed by a blank or a line end. Nothing for any other text, and for a
// text that ends right after the digits (the line may go on).
std::optional<int> StatusOfStatusLine(std::string_view line);

// Why a request failed, for the failure report: the transport error's text and number, or the
// final status's reason; empty when the request succeeded. errCode is the transport error
// number (only its low 16 bits count; 0 means none) and statusCode the final HTTP status.
std::string RequestFailureReason(int errCode, int statusCode);

// What the request-done event decides: success (the body goes to reading) or the failure
// report with its reason, shown in an information box.
TOutcome RequestOutcome(int errCode, int statusCode);

// "Error downloading link.\r\n(" reason ")\r\n\r\nplease try again later...\r\nIf this problem
// persists, please inform us, thanks.\r\n\r\n" and the support mail address.
std::string FailureReport(std::string_view reason);

// The message shown when a request cannot be started at all (no reason line).
std::string StartFailureMessage();
// That message as a failed request's outcome, shown in the same kind of box as its report.
TOutcome StartFailure();

// `ProgressTotal` for a content length: the length itself (capped at the largest 32-bit value),
// or 1 when the response carries none.
std::int32_t ProgressTotalFor(std::int64_t contentLength);

// The progress bar position for `value` of `total`: value × 100 / total rounded toward zero and
// at most 100, or nothing (the bar stays) when total is 0 or less. Computed in 64 bits so that
// bodies beyond 21 MB do not wrap around.
std::optional<int> ProgressPosition(std::int64_t value, std::int32_t total);

} // namespace quillfox
