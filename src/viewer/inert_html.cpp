#include "viewer/inert_html.h"

#include "viewer/html_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <limits>
#include <memory>
#include <vector>

namespace quillfox {

namespace {

struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using DocumentPtr = std::unique_ptr<xmlDoc, DocumentFree>;

struct XmlCharFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharFree>;

std::string_view Name(const xmlChar* name) {
    return name == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(name));
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (const std::string_view candidate : names) {
        if (name == candidate)
            return true;
    }
    return false;
}

// Elements whose content runs, embeds another document, changes the page's address or
// behaviour, or is read by browsers in a way of its own (so that what is written here could
// read differently there): left out with everything inside them.
bool IsLeftOut(std::string_view element) {
    return IsOneOf(element, {"script", "noscript", "template", "object",   "embed",   "applet", "param",
                             "frame",  "frameset", "iframe",   "noframes", "noembed", "xmp",    "plaintext",
                             "svg",    "math",     "meta",     "link",     "base",    "title"});
}

bool IsVoid(std::string_view element) {
    return IsOneOf(element, {"area", "base", "br", "col", "embed", "hr", "img", "input", "keygen", "link",
                             "meta", "param", "source", "track", "wbr"});
}

// Letters, digits and "-_:.", starting with a letter: nothing a browser could read as more.
bool IsPlainName(std::string_view name) {
    if (name.empty() || !(name[0] >= 'a' && name[0] <= 'z'))
        return false;
    for (const char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

// An attribute value as a browser reads it as an address: without spaces and control
// characters around it and without tabs and line breaks inside, in lower case.
std::string AsAddress(std::string_view value) {
    std::string address;
    for (const char c : value) {
        if (c != '\t' && c != '\n' && c != '\r')
            address.push_back(c);
    }
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    std::string::size_type first = 0;
    while (first < address.size() && blank(address[first]))
        ++first;
    std::string::size_type end = address.size();
    while (end > first && blank(address[end - 1]))
        --end;
    return AsciiLower(std::string_view(address).substr(first, end - first));
}

bool KeepsAttribute(std::string_view name, std::string_view value) {
    if (!IsPlainName(name) || name.substr(0, 2) == "on" || name == "srcdoc")
        return false;
    if (name == "style") {
        const std::string style = AsciiLower(value);
        for (const std::string_view active : {"expression", "javascript:", "behavior", "binding", "\\"}) {
            if (style.find(active) != std::string::npos)
                return false;
        }
    }
    const std::string address = AsAddress(value);
    for (const std::string_view scheme : {"javascript:", "vbscript:", "livescript:"}) {
        if (address.rfind(scheme, 0) == 0)
            return false;
    }
    if (address.rfind("data:", 0) == 0)
        return address.rfind("data:image/", 0) == 0 && !IsOneOf(name, {"href", "action", "formaction"});
    return true;
}

std::string TextOf(const xmlNode* node) {
    std::string text;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) &&
            child->content != nullptr)
            text += Name(child->content);
    }
    return text;
}

void AppendStartTag(std::string& out, const xmlNode* element, std::string_view name) {
    out += '<';
    out += name;
    for (const xmlAttr* attribute = element->properties; attribute != nullptr; attribute = attribute->next) {
        const XmlCharPtr value(xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute)));
        const std::string_view attributeName = Name(attribute->name);
        const std::string_view attributeValue = Name(value.get());
        if (!KeepsAttribute(attributeName, attributeValue))
            continue;
        out += ' ';
        out += attributeName;
        out += "=\"";
        out += EscapeHtml(attributeValue);
        out += '"';
    }
    out += '>';
}

void AppendEndTag(std::string& out, const xmlNode* element) {
    out += "</";
    out += Name(element->name);
    out += '>';
}

// What to do with a node: write nothing of it, write its children alone, or write it.
enum class TWrite { wNothing, wChildren, wNode };

// Writes one node; what follows: its children, or nothing of it.
TWrite AppendNode(std::string& out, const xmlNode* node) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        out += EscapeHtml(Name(node->content));
        return TWrite::wNothing;
    }
    if (node->type != XML_ELEMENT_NODE)
        return TWrite::wNothing; // comments, processing instructions and the like
    const std::string_view name = Name(node->name);
    if (IsLeftOut(name) || !IsPlainName(name)) {
        // What the parser put inside an element that browsers keep empty (embed, param, ...)
        // follows it in a browser: it stays.
        return IsVoid(name) && node->children != nullptr ? TWrite::wChildren : TWrite::wNothing;
    }
    if (name == "style") {
        // Its text is written as it is, so it must hold nothing a browser could read as a tag.
        const std::string text = TextOf(node);
        if (text.find('<') == std::string::npos) {
            AppendStartTag(out, node, name);
            out += text;
            AppendEndTag(out, node);
        }
        return TWrite::wNothing;
    }
    AppendStartTag(out, node, name);
    if (IsVoid(name))
        return node->children != nullptr ? TWrite::wChildren : TWrite::wNothing;
    if (node->children != nullptr)
        return TWrite::wNode;
    AppendEndTag(out, node);
    return TWrite::wNothing;
}

// Writes the children of `parent`, depth first, without recursion: a deep page cannot
// exhaust the stack.
std::string InertChildren(const xmlNode* parent) {
    std::string out;
    // The elements entered, each with whether its end tag is written.
    std::vector<std::pair<const xmlNode*, bool>> open;
    const xmlNode* node = parent->children;
    while (node != nullptr) {
        const TWrite write = AppendNode(out, node);
        if (write != TWrite::wNothing) {
            open.emplace_back(node, write == TWrite::wNode);
            node = node->children;
            continue;
        }
        while (node->next == nullptr && !open.empty()) {
            const auto [element, tagWritten] = open.back();
            open.pop_back();
            if (tagWritten)
                AppendEndTag(out, element);
            node = element;
        }
        node = node->next;
    }
    return out;
}

const xmlNode* FindBody(const xmlNode* node) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (Name(node->name) == "body")
            return node;
        if (Name(node->name) == "html")
            return FindBody(node->children);
    }
    return nullptr;
}

} // namespace

std::string InertBodyHtml(std::string_view bodyUtf8) {
    if (bodyUtf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) - 64)
        return {};
    std::string page = "<html><body>";
    page.append(bodyUtf8);
    page += "</body></html>";
    const DocumentPtr document(htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
                                              HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                                                  HTML_PARSE_NODEFDTD | XML_PARSE_HUGE));
    if (!document)
        return {};
    const xmlNode* body = FindBody(document->children);
    return body == nullptr ? std::string() : InertChildren(body);
}

} // namespace quillfox
