#include "rss/xml_document.h"

#include "common/ascii_text.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <exception>
#include <utility>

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

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBlankText(const xmlNode* node) {
    if (node->type != XML_TEXT_NODE || node->content == nullptr)
        return false;
    for (const xmlChar* c = node->content; *c != 0; ++c) {
        if (!IsBlank(static_cast<char>(*c)))
            return false;
    }
    return true;
}

// The rule of TextChild over the child nodes of an element, however they are held: the only
// node, or among several the one that is not blank text; none without nodes or when all are
// blank; XmlElementTextError when more than one is not blank or the one is neither text nor
// CDATA. `next` gives the node after one, or null.
template <typename Node, typename Next, typename IsBlankText, typename IsTextOrCdata>
Node* SingleTextNode(Node* first, Next next, IsBlankText isBlankText, IsTextOrCdata isTextOrCdata) {
    if (first == nullptr)
        return nullptr;
    Node* single = nullptr;
    if (next(first) == nullptr) {
        single = first;
    } else {
        for (Node* node = first; node != nullptr; node = next(node)) {
            if (isBlankText(node))
                continue;
            if (single != nullptr)
                throw XmlElementTextError();
            single = node;
        }
        if (single == nullptr)
            return nullptr;
    }
    if (isTextOrCdata(single))
        return single;
    throw XmlElementTextError();
}

// The first node from `node` on that is not blank text.
xmlNode* SkipBlankText(xmlNode* node) {
    while (node != nullptr && IsBlankText(node))
        node = node->next;
    return node;
}

bool EqualsLowered(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AsciiLower(text[i]) != lower[i])
            return false;
    }
    return true;
}

std::string_view View(const xmlChar* text) { return text == nullptr ? std::string_view() : Chars(text); }

// EqualsLowered(View(text), lower) without first measuring the text: names are compared with
// several candidates for every child of every item.
bool EqualsLowered(const xmlChar* text, std::string_view lower) {
    if (text == nullptr)
        return lower.empty();
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (text[i] == 0 || AsciiLower(static_cast<char>(text[i])) != lower[i])
            return false;
    }
    return text[lower.size()] == 0;
}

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

// What the parser's callbacks reach through the context's private pointer.
struct ParserWatch {
    CdataWatch cdata;
    XmlLineParser::ElementEnded elementEnded;
    XmlLineParser::ContentTaker takeContent;
    xmlSAXHandler tree{}; // libxml2's own callbacks, which make the nodes
    XmlTakenContent* taking = nullptr;
    std::exception_ptr failure;
};

ParserWatch& WatchOf(void* context) {
    return *static_cast<ParserWatch*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

std::string_view View(const xmlChar* text, int length) {
    return {Chars(text), static_cast<std::size_t>(length)};
}

// Runs a step of a callback. Nothing may be thrown through libxml2's frames: the failure waits
// until the parser returns.
template <typename Step>
void Guarded(void* context, Step step) {
    try {
        step();
    } catch (...) {
        WatchOf(context).failure = std::current_exception();
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    }
}

// Hands an event inside a taken element to its content, and any other to libxml2's own
// callback, which makes the node.
template <typename ToTaken, typename ToTree>
void Route(void* context, ToTaken toTaken, ToTree toTree) {
    ParserWatch& watch = WatchOf(context);
    if (watch.taking != nullptr)
        Guarded(context, [&] { toTaken(*watch.taking); });
    else
        toTree(watch.tree);
}

void WatchedCdataBlock(void* context, const xmlChar* value, int length) {
    WatchOf(context).cdata.See(View(value, length));
    Route(
        context, [&](XmlTakenContent& taken) { taken.CdataBlock(View(value, length)); },
        [&](const xmlSAXHandler& tree) { tree.cdataBlock(context, value, length); });
}

void WatchedStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                         int namespaceCount, const xmlChar** namespaces, int attributeCount,
                         int defaultedCount, const xmlChar** attributes) {
    ParserWatch& watch = WatchOf(context);
    if (watch.taking != nullptr) {
        Guarded(context, [&] { watch.taking->ElementStarted(View(prefix), View(localName)); });
        return;
    }
    auto* parserContext = static_cast<xmlParserCtxtPtr>(context);
    xmlNode* parent = parserContext->node;
    watch.tree.startElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                              defaultedCount, attributes);
    xmlNode* element = parserContext->node;
    // A document type declaration can make libxml2 build nodes in ways the taken content does
    // not follow (entity references, element content models): such a document is built whole.
    if (element == nullptr || element == parent || watch.failure || parserContext->myDoc == nullptr ||
        parserContext->myDoc->intSubset != nullptr)
        return;
    Guarded(context, [&] {
        watch.taking = watch.takeContent(XmlNode(element));
        if (watch.taking != nullptr)
            watch.taking->Begin();
    });
}

void WatchedEndElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
    ParserWatch& watch = WatchOf(context);
    if (watch.taking != nullptr && watch.taking->ElementsOpen() > 0) {
        Guarded(context, [&] { watch.taking->ElementEnded(); });
        return;
    }
    watch.taking = nullptr;
    auto* parserContext = static_cast<xmlParserCtxtPtr>(context);
    xmlNode* element = parserContext->node;
    watch.tree.endElementNs(context, localName, prefix, uri);
    if (element == nullptr || watch.failure || !watch.elementEnded)
        return;
    Guarded(context, [&] { watch.elementEnded(XmlNode(element)); });
}

void WatchedCharacters(void* context, const xmlChar* text, int length) {
    Route(
        context, [&](XmlTakenContent& taken) { taken.Characters(View(text, length)); },
        [&](const xmlSAXHandler& tree) { tree.characters(context, text, length); });
}

// Blanks libxml2 would leave out (NOBLANKS) are kept in taken content, where it makes no
// difference (see XmlTakenContent).
void WatchedIgnorableWhitespace(void* context, const xmlChar* text, int length) {
    Route(
        context, [&](XmlTakenContent& taken) { taken.Characters(View(text, length)); },
        [&](const xmlSAXHandler& tree) { tree.ignorableWhitespace(context, text, length); });
}

void WatchedComment(void* context, const xmlChar* text) {
    Route(
        context, [](XmlTakenContent& taken) { taken.OtherNode(); },
        [&](const xmlSAXHandler& tree) { tree.comment(context, text); });
}

void WatchedProcessingInstruction(void* context, const xmlChar* target, const xmlChar* data) {
    Route(
        context, [](XmlTakenContent& taken) { taken.OtherNode(); },
        [&](const xmlSAXHandler& tree) { tree.processingInstruction(context, target, data); });
}

void WatchedReference(void* context, const xmlChar* name) {
    Route(
        context, [](XmlTakenContent& taken) { taken.OtherNode(); },
        [&](const xmlSAXHandler& tree) { tree.reference(context, name); });
}

// NOBLANKS only saves memory: libxml2 then leaves out a subset of the whitespace-only text
// nodes that the node lists skip anyway (never an element's only child, never text next to text).
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT | XML_PARSE_NOBLANKS;

// Feeds the text to a push parser in pieces of this size, so the document text never has to
// exist in one piece and libxml2 never copies all of it. Pieces that stay in the processor's
// cache parse faster than larger ones (256 KB took 3 to 5 % longer on a 1 MB feed).
constexpr std::size_t kChunkSize = 32 * 1024;

} // namespace

class XmlLineParser::PushParser {
public:
    PushParser(XmlLineParser::ElementEnded elementEnded, XmlLineParser::ContentTaker takeContent) {
        watch_.elementEnded = std::move(elementEnded);
        watch_.takeContent = std::move(takeContent);
        context_.reset(xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, nullptr));
        if (context_ == nullptr)
            throw std::bad_alloc();
        xmlCtxtUseOptions(context_.get(), kParseOptions);
        xmlSAXHandler& sax = *context_->sax;
        sax.serror = IgnoreStructuredError;
        sax.error = nullptr;
        sax.warning = nullptr;
        watch_.tree = sax;
        sax.cdataBlock = WatchedCdataBlock;
        if (watch_.elementEnded || watch_.takeContent)
            sax.endElementNs = WatchedEndElement;
        if (watch_.takeContent) {
            sax.startElementNs = WatchedStartElement;
            sax.characters = WatchedCharacters;
            sax.ignorableWhitespace = WatchedIgnorableWhitespace;
            sax.comment = WatchedComment;
            sax.processingInstruction = WatchedProcessingInstruction;
            sax.reference = WatchedReference;
        }
        context_->_private = &watch_;
        pending_.reserve(kChunkSize);
    }

    bool SawCdataCharRef() const { return watch_.cdata.sawCharRef; }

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
        if (watch_.failure)
            std::rethrow_exception(std::exchange(watch_.failure, nullptr));
        if (error != 0 || context_->wellFormed == 0)
            ok_ = false;
    }

    ParserWatch watch_;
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

std::vector<XmlNode> XmlNode::ChildNodes() const {
    std::vector<XmlNode> nodes;
    for (const XmlNode& child : Children())
        nodes.push_back(child);
    return nodes;
}

XmlChildren XmlNode::Children() const { return XmlChildren(node_); }

std::size_t XmlNode::ChildCount() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const XmlNode& child : Children())
        ++count;
    return count;
}

std::vector<XmlNode> XmlNode::FollowingSiblings() const {
    std::vector<XmlNode> nodes;
    for (std::optional<XmlNode> next = FollowingNode(); next; next = next->FollowingNode())
        nodes.push_back(*next);
    return nodes;
}

bool XmlNode::NameIsIgnoringCase(std::string_view lowerName) const {
    switch (node_->type) {
    case XML_ELEMENT_NODE:
        if (node_->ns != nullptr && node_->ns->prefix != nullptr) {
            const std::string_view prefix = View(node_->ns->prefix);
            return lowerName.size() > prefix.size() && lowerName[prefix.size()] == ':' &&
                   EqualsLowered(prefix, lowerName.substr(0, prefix.size())) &&
                   EqualsLowered(node_->name, lowerName.substr(prefix.size() + 1));
        }
        return EqualsLowered(node_->name, lowerName);
    case XML_TEXT_NODE:
        return lowerName == "#text";
    case XML_CDATA_SECTION_NODE:
        return lowerName == "#cdata-section";
    case XML_COMMENT_NODE:
        return lowerName == "#comment";
    default:
        return EqualsLowered(node_->name, lowerName);
    }
}

XmlChildren::Iterator& XmlChildren::Iterator::operator++() {
    current_.node_ = SkipBlankText(current_.node_->next);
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
    // The same children ChildNodes gives, met without collecting them: this runs for every
    // field of every item.
    xmlNode* single = SingleTextNode(
        node_->children, [](xmlNode* node) { return node->next; }, IsBlankText,
        [](xmlNode* node) { return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE; });
    return single == nullptr ? std::nullopt : std::optional<XmlNode>(XmlNode(single));
}

std::string XmlNode::Text() const {
    const std::optional<XmlNode> child = TextChild();
    return child ? std::string(child->ValueView()) : std::string();
}

namespace {

void VisitCdataSectionsFrom(xmlNode* first, const std::function<void(std::string_view)>& visit);

// A CDATA section itself, and the sections below an element; nothing for other nodes (not, for
// one, what an entity reference stands for).
void VisitCdataSectionsAt(xmlNode* node, const std::function<void(std::string_view)>& visit) {
    if (node->type == XML_CDATA_SECTION_NODE)
        visit(View(node->content));
    else if (node->type == XML_ELEMENT_NODE)
        VisitCdataSectionsFrom(node->children, visit);
}

void VisitCdataSectionsFrom(xmlNode* first, const std::function<void(std::string_view)>& visit) {
    for (xmlNode* node = first; node != nullptr; node = node->next)
        VisitCdataSectionsAt(node, visit);
}

} // namespace

void XmlNode::VisitCdataSectionsBelow(const std::function<void(std::string_view)>& visit) const {
    VisitCdataSectionsFrom(node_->children, visit);
}

void XmlNode::VisitCdataSections(const std::function<void(std::string_view)>& visit) const {
    VisitCdataSectionsAt(node_, visit);
}

std::optional<XmlNode> XmlNode::FollowingNode() const {
    xmlNode* next = SkipBlankText(node_->next);
    return next == nullptr ? std::nullopt : std::optional<XmlNode>(XmlNode(next));
}

std::optional<XmlNode> XmlNode::FirstChild() const {
    xmlNode* first = SkipBlankText(node_->children);
    return first == nullptr ? std::nullopt : std::optional<XmlNode>(XmlNode(first));
}

std::optional<XmlNode> XmlNode::ParentElement() const {
    if (node_->parent == nullptr || node_->parent->type != XML_ELEMENT_NODE)
        return std::nullopt;
    return XmlNode(node_->parent);
}

bool XmlNode::IsCdataSection() const { return node_->type == XML_CDATA_SECTION_NODE; }

std::string_view XmlNode::ValueView() const {
    if ((node_->type != XML_TEXT_NODE && node_->type != XML_CDATA_SECTION_NODE) || node_->content == nullptr)
        return {};
    return Chars(node_->content);
}

bool XmlTakenContent::Child::NameIsIgnoringCase(std::string_view lowerName) const {
    return EqualsLowered(name_, lowerName);
}

std::optional<XmlTextValue> XmlTakenContent::Child::TextChild() const {
    // The rule of XmlNode::TextChild, on the nodes libxml2 would have made.
    const auto textOf = [this](const Node* node) { return std::string_view(content_->texts_[node->text]); };
    const Node* const first = nodeCount_ == 0 ? nullptr : content_->nodes_.data() + firstNode_;
    const Node* const end = first + nodeCount_;
    const Node* single = SingleTextNode(
        first, [end](const Node* node) { return node + 1 == end ? nullptr : node + 1; },
        [&textOf](const Node* node) {
            if (node->kind != NodeKind::Text)
                return false;
            const std::string_view text = textOf(node);
            return std::all_of(text.begin(), text.end(), IsBlank);
        },
        [](const Node* node) { return node->kind == NodeKind::Text || node->kind == NodeKind::Cdata; });
    if (single == nullptr)
        return std::nullopt;
    return XmlTextValue{textOf(single), single->kind == NodeKind::Cdata};
}

void XmlTakenContent::VisitCdataSectionsBelow(const std::function<void(std::string_view)>& visit) const {
    for (const std::size_t text : cdata_)
        visit(texts_[text]);
}

void XmlTakenContent::Begin() {
    children_.clear();
    nodes_.clear();
    cdata_.clear();
    textsUsed_ = 0;
    open_.assign(1, Open{});
}

std::size_t XmlTakenContent::NewText(std::string_view text) {
    if (textsUsed_ == texts_.size())
        texts_.emplace_back();
    texts_[textsUsed_].assign(text);
    return textsUsed_++;
}

// A node directly below the open element; kept only when that is a child element.
void XmlTakenContent::AddNode(NodeKind kind, std::size_t text) {
    Open& parent = open_.back();
    parent.lastKind = kind;
    parent.lastText = text;
    if (open_.size() == 2)
        nodes_.push_back(Node{kind, text});
}

void XmlTakenContent::ElementStarted(std::string_view prefix, std::string_view localName) {
    if (open_.size() == 1) {
        Child& child = children_.emplace_back();
        child.content_ = this;
        child.name_.assign(prefix);
        if (!prefix.empty())
            child.name_.push_back(':');
        child.name_.append(localName);
        child.firstNode_ = nodes_.size();
    }
    AddNode(NodeKind::Element);
    open_.emplace_back();
}

void XmlTakenContent::ElementEnded() {
    if (open_.size() == 2)
        children_.back().nodeCount_ = nodes_.size() - children_.back().firstNode_;
    open_.pop_back();
}

void XmlTakenContent::Characters(std::string_view text) {
    Open& parent = open_.back();
    if (parent.lastKind == NodeKind::Text) {
        if (open_.size() == 2)
            texts_[parent.lastText].append(text);
        return;
    }
    // Only the text directly below a child element is read.
    AddNode(NodeKind::Text, open_.size() == 2 ? NewText(text) : 0);
}

void XmlTakenContent::CdataBlock(std::string_view text) {
    Open& parent = open_.back();
    if (parent.lastKind == NodeKind::Cdata) {
        texts_[parent.lastText].append(text);
        return;
    }
    const std::size_t stored = NewText(text);
    cdata_.push_back(stored);
    AddNode(NodeKind::Cdata, stored);
}

void XmlTakenContent::OtherNode() { AddNode(NodeKind::Other); }

void XmlDocument::DocFree::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

XmlDocument::XmlDocument(_xmlDoc* doc, bool cdataCharRefs) : doc_(doc), cdataCharRefs_(cdataCharRefs) {}
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlLineParser::XmlLineParser(ElementEnded elementEnded, ContentTaker takeContent)
    : parser_(std::make_unique<PushParser>(std::move(elementEnded), std::move(takeContent))) {}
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

bool XmlLineParser::MayHoldCdataCharRefs() const { return parser_->SawCdataCharRef(); }

void XmlDocument::EmptyElement(const XmlNode& element) {
    xmlNode* node = element.node_;
    if (node->type != XML_ELEMENT_NODE || node->children == nullptr)
        return;
    xmlFreeNodeList(node->children);
    node->children = nullptr;
    node->last = nullptr;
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

} // namespace quillfox
