#pragma once

#include "common/outcome.h"

#include <optional>
#include <string>

namespace quillfox {

// What the description window writes when it saves a page: the body of the shown document,
// wrapped as a small web page or as its plain text.
enum class TSaveKind { skWebPage, skText };

// The save dialog's filters, in this order (filter index 1 and 2).
inline constexpr const char* WebPageFilter = "Web page content (*.htm *.html)";
inline constexpr const char* TextOnlyFilter = "Text only content (*.txt)";

// The kind of content for the dialog's filter index (1 web page, 2 text); none for any other.
std::optional<TSaveKind> SaveKindOfFilter(int filterIndex);

// ".htm" or ".txt".
std::string SaveExtension(TSaveKind kind);

// The chosen name with the kind's extension appended when the name's last component has no dot
// at all; any other name is returned unchanged ("my.page" and "news." keep their names).
std::string CompleteSaveName(const std::string& fileName, TSaveKind kind);

// Where a page saved under the name the user chose goes, and whether it may replace a file.
// The save dialog asks before the name as typed replaces a file; a name that the extension
// completed is not what the dialog asked about, so the user is asked when anything (a file, a
// folder, a link, even a dangling one) already has it, and otherwise it replaces nothing.
struct TSaveTarget {
    std::string FileName;            // the chosen name, completed
    bool MayReplace = false;         // the dialog asked about this very name
    bool AskBeforeReplacing = false; // ask first; Yes allows replacing
};
TSaveTarget PlanSave(const std::string& chosenName, TSaveKind kind);

// What a page saved as web page content starts with: its charset, and a policy that keeps
// scripts, plug-ins and frames off should anything active have stayed in it.
inline constexpr const char* SavedPageHead =
    "<html><head><meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\" "
    "content=\"script-src 'none'; object-src 'none'; frame-src 'none'; base-uri 'none'\"></head><body>";

// The bytes of the saved file. A web page: SavedPageHead, the body's inner HTML without active
// content (InertBodyHtml), then "</body></html>". Text: the body's inner text alone. UTF-8 in,
// UTF-8 out, no byte-order mark.
std::string SavedFileBytes(TSaveKind kind, const std::string& bodyUtf8);

// Creates `path` and writes `bytes` into it. An existing file is replaced only when
// `replaceExisting` is set; otherwise it is left alone and the write fails ("File exists").
// A file that cannot be created or written gives a failure for an error box with the message
// "Cannot create file \"<path>\". <reason>" (or "Cannot write file ..."); a file that this call
// created is removed again.
TOutcome WriteSavedPage(const std::string& path, const std::string& bytes, bool replaceExisting);

} // namespace quillfox
