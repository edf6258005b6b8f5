#include "rss/xml_document.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace quillfox {

namespace {

const char* Chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

std::string ToString(const xmlChar* text) {
    return text == nullptr ? std::string() : std::string(Chars(text));
}

struct XmlCharFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharFree>;

struct ParserContextFree {
    void operator()(xmlParserCtxt* context) const {
        if (context->myDoc != nullptr)
            xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
        xmlFreeParserCtxt(context);
    }
};
using ParserContextPtr = std::unique_ptr<xmlParserCtxt, ParserContextFree>;

// Parser messages are not shown anywhere; a document either loads or it does not.
void IgnoreStructuredError(void*, xmlErrorPtr) {}

bool IsBlankText(const xmlNode* node) {
    if (node->type != XML_TEXT_NODE || node->content == nullptr)
        return false;
    for (const xmlChar* c = node->content; *c != 0; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n')
            return false;
    }
    return true;
}

// The first node from `node` on that is not blank text.
xmlNode* SkipBlankText(xmlNode* node) {
    while (node != nullptr && IsBlankText(node))
        node = node->next;
    return node;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsLowered(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (LowerAscii(text[i]) != lower[i])
            return false;
    }
    return true;
}

std::string_view View(const xmlChar* text) { return text == nullptr ? std::string_view() : Chars(text); }

// Watches the CDATA blocks the parser hands on for "&#", also where one block ends in "&" and
// the next begins with "#" (a long section comes in several blocks).
struct CdataWatch {
    bool sawCharRef = false;
    bool afterAmpersand = false;

    void See(std::string_view block) {
        if (block.empty())
            return;
        if ((afterAmpersand && block.front() == '#') || block.find("&#") != std::string_view::npos)
            sawCharRef = true;
        afterAmpersand = block.back() == '&';
    }
};

void WatchedCdataBlock(void* context, const xmlChar* value, int length) {
    auto* parserContext = static_cast<xmlParserCtxtPtr>(context);
    static_cast<CdataWatch*>(parserContext->_private)
        ->See(std::string_view(Chars(value), static_cast<std::size_t>(length)));
    xmlSAX2CDataBlock(context, value, length);
}

std::vector<XmlNode> NodesFrom(xmlNode* first, bool onlyChildren) {
    std::vector<XmlNode> nodes;
    const bool onlyChild = onlyChildren && first != nullptr && first->next == nullptr;
    for (xmlNode* node = first; node != nullptr; node = node->next) {
        if (!onlyChild && IsBlankText(node))
            continue;
        nodes.emplace_back(node);
    }
    return nodes;
}

// NOBLANKS only saves memory: libxml2 then leaves out a subset of the whitespace-only text
// nodes that NodesFrom skips anyway (never an element's only child, never text next to text).
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT | XML_PARSE_NOBLANKS;

// Feeds the text to a push parser in pieces of this size, so the document text never has to
// exist in one piece and libxml2 never copies all of it.
constexpr std::size_t kChunkSize = 256 * 1024;

} // namespace

class XmlLineParser::PushParser {
public:
    PushParser() {
        context_.reset(xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, nullptr));
        if (context_ == nullptr)
            throw std::bad_alloc();
        xmlCtxtUseOptions(context_.get(), kParseOptions);
        context_->sax->serror = IgnoreStructuredError;
        context_->sax->error = nullptr;
        context_->sax->warning = nullptr;
        context_->sax->cdataBlock = WatchedCdataBlock;
        context_->_private = &cdataWatch_;
        pending_.reserve(kChunkSize);
    }

    bool SawCdataCharRef() const { return cdataWatch_.sawCharRef; }

    void Add(std::string_view text) {
        while (!text.empty() && ok_) {
            const std::size_t room = kChunkSize - pending_.size();
            const std::size_t take = std::min(room, text.size());
            pending_.append(text.substr(0, take));
            text.remove_prefix(take);
            if (pending_.size() == kChunkSize)
                Push(false);
        }
    }

    std::optional<xmlDocPtr> Finish() {
        if (ok_)
            Push(true);
        if (!ok_ || context_->wellFormed == 0 || context_->myDoc == nullptr)
            return std::nullopt;
        xmlDocPtr doc = context_->myDoc;
        context_->myDoc = nullptr;
        return doc;
    }

private:
    void Push(bool last) {
        const int error =
            xmlParseChunk(context_.get(), pending_.data(), static_cast<int>(pending_.size()), last ? 1 : 0);
        pending_.clear();
        if (error != 0 || context_->wellFormed == 0)
            ok_ = false;
    }

    CdataWatch cdataWatch_;
    ParserContextPtr context_;
    std::string pending_;
    bool ok_ = true;
};

XmlElementTextError::XmlElementTextError()
    : std::runtime_error("Element does not contain a single text node") {}

std::string XmlNode::NodeName() const {
    switch (node_->type) {
    case XML_ELEMENT_NODE:
        if (node_->ns != nullptr && node_->ns->prefix != nullptr)
            return ToString(node_->ns->prefix) + ":" + ToString(node_->name);
        return ToString(node_->name);
    case XML_TEXT_NODE:
        return "#text";
    case XML_CDATA_SECTION_NODE:
        return "#cdata-section";
    case XML_COMMENT_NODE:
        return "#comment";
    default:
        return ToString(node_->name);
    }
}

std::string XmlNode::LocalName() const {
    if (node_->type == XML_ELEMENT_NODE)
        return ToString(node_->name);
    return NodeName();
}

std::vector<XmlNode> XmlNode::ChildNodes() const { return NodesFrom(node_->children, true); }

XmlChildren XmlNode::Children() const { return XmlChildren(node_); }

std::size_t XmlNode::ChildCount() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const XmlNode& child : Children())
        ++count;
    return count;
}

std::vector<XmlNode> XmlNode::FollowingSiblings() const { return NodesFrom(node_->next, false); }

bool XmlNode::NameIsIgnoringCase(std::string_view lowerName) const {
    switch (node_->type) {
    case XML_ELEMENT_NODE:
        if (node_->ns != nullptr && node_->ns->prefix != nullptr) {
            const std::string_view prefix = View(node_->ns->prefix);
            return lowerName.size() > prefix.size() && lowerName[prefix.size()] == ':' &&
                   EqualsLowered(prefix, lowerName.substr(0, prefix.size())) &&
                   EqualsLowered(View(node_->name), lowerName.substr(prefix.size() + 1));
        }
        return EqualsLowered(View(node_->name), lowerName);
    case XML_TEXT_NODE:
        return lowerName == "#text";
    case XML_CDATA_SECTION_NODE:
        return lowerName == "#cdata-section";
    case XML_COMMENT_NODE:
        return lowerName == "#comment";
    default:
        return EqualsLowered(View(node_->name), lowerName);
    }
}

XmlChildren::Iterator::Iterator(xmlNode* node)
    : current_(node), next_(node == nullptr ? nullptr : SkipBlankText(node->next)) {}

XmlChildren::Iterator& XmlChildren::Iterator::operator++() {
    current_.node_ = next_;
    next_ = next_ == nullptr ? nullptr : SkipBlankText(next_->next);
    return *this;
}

XmlChildren::Iterator XmlChildren::begin() const {
    xmlNode* first = parent_->children;
    // A blank text node that is the only child is kept, as ChildNodes keeps it.
    if (first != nullptr && first->next == nullptr)
        return Iterator(first);
    return Iterator(SkipBlankText(first));
}

std::string XmlNode::Attribute(const std::string& name) const {
    if (node_->type != XML_ELEMENT_NODE)
        return {};
    const XmlCharPtr value(xmlGetProp(node_, reinterpret_cast<const xmlChar*>(name.c_str())));
    return ToString(value.get());
}

std::optional<XmlNode> XmlNode::TextChild() const {
    // The same children ChildNodes gives, counted without collecting them: this runs for
    // every field of every item.
    xmlNode* first = node_->children;
    if (first == nullptr)
        return std::nullopt;
    xmlNode* single = nullptr;
    if (first->next == nullptr) {
        single = first;
    } else {
        for (xmlNode* node = first; node != nullptr; node = node->next) {
            if (IsBlankText(node))
                continue;
            if (single != nullptr)
                throw XmlElementTextError();
            single = node;
        }
        if (single == nullptr)
            return std::nullopt;
    }
    if (single->type == XML_TEXT_NODE || single->type == XML_CDATA_SECTION_NODE)
        return XmlNode(single);
    throw XmlElementTextError();
}

std::string XmlNode::Text() const {
    const std::optional<XmlNode> child = TextChild();
    return child ? std::string(child->ValueView()) : std::string();
}

namespace {

void VisitCdataSections(xmlNode* first, const std::function<void(std::string_view)>& visit) {
    for (xmlNode* node = first; node != nullptr; node = node->next) {
        if (node->type == XML_CDATA_SECTION_NODE)
            visit(View(node->content));
        else if (node->type == XML_ELEMENT_NODE)
            VisitCdataSections(node->children, visit);
    }
}

} // namespace

void XmlNode::VisitCdataSectionsBelow(const std::function<void(std::string_view)>& visit) const {
    VisitCdataSections(node_->children, visit);
}

bool XmlNode::IsCdataSection() const { return node_->type == XML_CDATA_SECTION_NODE; }

std::string_view XmlNode::ValueView() const {
    if ((node_->type != XML_TEXT_NODE && node_->type != XML_CDATA_SECTION_NODE) || node_->content == nullptr)
        return {};
    return Chars(node_->content);
}

void XmlDocument::DocFree::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

XmlDocument::XmlDocument(_xmlDoc* doc, bool cdataCharRefs) : doc_(doc), cdataCharRefs_(cdataCharRefs) {}
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlLineParser::XmlLineParser() : parser_(std::make_unique<PushParser>()) {}
XmlLineParser::~XmlLineParser() = default;

void XmlLineParser::AddLine(std::string_view line) {
    if (!firstLine_)
        parser_->Add("\r\n");
    firstLine_ = false;
    parser_->Add(line);
}

std::optional<XmlDocument> XmlLineParser::Finish() {
    const auto doc = parser_->Finish();
    if (!doc)
        return std::nullopt;
    return XmlDocument(*doc, parser_->SawCdataCharRef());
}

std::optional<XmlDocument> XmlDocument::Parse(std::string_view text) {
    XmlLineParser parser;
    parser.AddLine(text);
    return parser.Finish();
}

std::optional<XmlNode> XmlDocument::DocumentElement() const {
    xmlNode* root = xmlDocGetRootElement(doc_.get());
    if (root == nullptr)
        return std::nullopt;
    return XmlNode(root);
}

std::string XmlDocument::Encoding() const { return ToString(doc_->encoding); }

void XmlDocument::Discard(const XmlNode& node) {
    xmlUnlinkNode(node.node_);
    xmlFreeNode(node.node_);
}

} // namespace quillfox
