#include "rss/markup_gate.h"

#include <cstring>

namespace quillfox {

namespace {

// How many of the first bytes may be held before the encoding must be known; an XML
// declaration is far shorter.
constexpr std::size_t kMostHeld = 4096;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsEncodingNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// What libxml2 reads of the first bytes to choose the encoding.
enum class Start {
    NeedMore,   // too few bytes to tell
    Blind,      // UTF-16, UCS-4 or EBCDIC by the first bytes, or an unreadable declaration
    Themselves, // no encoding named: UTF-8
    Named,      // the XML declaration names `name`
};

// libxml2 takes UTF-16 or UCS-4 from a byte order mark or from zero bytes among the first
// four, and EBCDIC from "<?xm" written in it; otherwise the XML declaration, when the text
// begins with one (after a UTF-8 byte order mark), may name the encoding.
Start ReadStart(std::string_view text, bool ended, std::string_view& name) {
    if (text.size() < 4 && !ended)
        return Start::NeedMore;
    if (text.starts_with("\xFE\xFF") || text.starts_with("\xFF\xFE") ||
        text.starts_with("\x4C\x6F\xA7\x94") || text.substr(0, 4).find('\0') != std::string_view::npos)
        return Start::Blind;
    std::string_view rest = text;
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    constexpr std::string_view kOpen = "<?xml";
    if (rest.size() <= kOpen.size()) {
        if (!ended && std::string_view(kOpen).starts_with(rest))
            return Start::NeedMore;
        return Start::Themselves;
    }
    if (!rest.starts_with(kOpen) || !IsBlank(rest[kOpen.size()]))
        return Start::Themselves;
    // The declaration holds no ">" before its end; the encoding is named inside it or not at
    // all. One too long to hold is refused rather than read blind.
    const std::size_t end = rest.substr(0, kMostHeld).find('>');
    if (end == std::string_view::npos)
        return ended || rest.size() >= kMostHeld ? Start::Blind : Start::NeedMore;
    const std::string_view declaration = rest.substr(0, end);
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return Start::Themselves;
    at += 8;
    const auto skipBlanks = [&declaration, &at] {
        while (at < declaration.size() && IsBlank(declaration[at]))
            ++at;
    };
    skipBlanks();
    if (at == declaration.size() || declaration[at] != '=')
        return Start::Themselves; // libxml2 then switches to nothing
    ++at;
    skipBlanks();
    if (at == declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return Start::Themselves;
    const char quote = declaration[at++];
    const std::size_t close = declaration.find(quote, at);
    if (close == std::string_view::npos)
        return Start::Themselves;
    name = declaration.substr(at, close - at);
    for (const char c : name) {
        if (!IsEncodingNameCharacter(c))
            return Start::Themselves;
    }
    return name.empty() ? Start::Themselves : Start::Named;
}

} // namespace

bool MarkupGate::Pass(std::string_view piece) {
    if (state_ == State::Prolog) {
        held_.append(piece);
        DecideEncoding(false);
        return state_ != State::Refused;
    }
    Scan(piece.data(), piece.data() + piece.size());
    return state_ != State::Refused;
}

bool MarkupGate::Finish() {
    if (state_ == State::Prolog)
        DecideEncoding(true);
    return state_ != State::Refused;
}

void MarkupGate::DecideEncoding(bool ended) {
    std::string_view name;
    switch (ReadStart(held_, ended, name)) {
    case Start::NeedMore:
        return;
    case Start::Blind:
        state_ = State::Refused;
        break;
    case Start::Themselves:
        state_ = State::Outside;
        break;
    case Start::Named:
        state_ = encodingCheck_(name) ? State::Outside : State::Refused;
        break;
    }
    if (state_ == State::Outside)
        Scan(held_.data(), held_.data() + held_.size());
    std::string().swap(held_);
}

void MarkupGate::Scan(const char* at, const char* end) {
    while (at < end) {
        switch (state_) {
        case State::Outside: {
            const void* open = std::memchr(at, '<', static_cast<std::size_t>(end - at));
            if (open == nullptr)
                return;
            at = static_cast<const char*>(open) + 1;
            state_ = State::InTag;
            attributes_ = 0;
            afterEquals_ = false;
            break;
        }
        case State::InTag: {
            const char c = *at++;
            if (c == '<') {
                attributes_ = 0;
                afterEquals_ = false;
            } else if (c == '>') {
                state_ = State::Outside;
            } else if (c == '=') {
                afterEquals_ = true;
            } else if ((c == '"' || c == '\'') && afterEquals_) {
                if (++attributes_ > kMostAttributesInATag) {
                    state_ = State::Refused;
                    return;
                }
                quote_ = c;
                state_ = State::InValue;
            } else if (!IsBlank(c)) {
                afterEquals_ = false;
            }
            break;
        }
        case State::InValue: {
            // The value ends at its quote; a "<" ends the tag (the parser refuses it there).
            const auto length = static_cast<std::size_t>(end - at);
            const void* quote = std::memchr(at, quote_, length);
            const char* stop = quote != nullptr ? static_cast<const char*>(quote) : end;
            const void* open = std::memchr(at, '<', static_cast<std::size_t>(stop - at));
            if (open != nullptr) {
                at = static_cast<const char*>(open) + 1;
                state_ = State::InTag;
                attributes_ = 0;
                afterEquals_ = false;
            } else if (quote != nullptr) {
                at = stop + 1;
                state_ = State::InTag;
                afterEquals_ = false;
            } else {
                return;
            }
            break;
        }
        case State::Prolog:
        case State::Refused:
            return;
        }
    }
}

} // namespace quillfox
