#pragma once

// An XML document over libxml2, read and never changed (a part may be freed once it is read,
// or, while parsing, handed over instead of being made), giving what the feed reader relies on:
// element names (with their prefix), attributes, CDATA sections as nodes of their own, and the
// text of an element. This is the only part of the program that talks to libxml2.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace quillfox {

class XmlChildren;

// Raised when the text of an element is asked for and the element holds anything other than
// nothing or a single text or CDATA node.
class XmlElementTextError : public std::runtime_error {
public:
    XmlElementTextError();
};

// A node of an open document; valid while its document lives.
class XmlNode {
public:
    explicit XmlNode(_xmlNode* node) : node_(node) {}

    // The node name as the DOM gives it: an element's qualified name ("dc:creator"),
    // "#text", "#cdata-section", "#comment", a processing instruction's target.
    std::string NodeName() const;
    // An element's name without its prefix; otherwise the node name.
    std::string LocalName() const;

    // The child nodes in document order; a text node of only spaces, tabs, CRs and LFs is left
    // out unless it is the only child.
    std::vector<XmlNode> ChildNodes() const;
    // The same nodes, one at a time, without collecting them.
    XmlChildren Children() const;
    // How many nodes Children gives.
    std::size_t ChildCount() const;
    // The siblings after this node, in document order (the same text nodes left out).
    std::vector<XmlNode> FollowingSiblings() const;

    // Whether NodeName, its ASCII letters lowered, is `lowerName`; nothing is copied.
    bool NameIsIgnoringCase(std::string_view lowerName) const;

    // An attribute's value; empty when the element has no such attribute.
    std::string Attribute(const std::string& name) const;

    // The value of the single text or CDATA child, or empty text for an element without
    // children; anything else raises XmlElementTextError.
    std::string Text() const;
    // That single text or CDATA child itself; none for an element without children.
    std::optional<XmlNode> TextChild() const;

    // Hands the content of every CDATA section below this node to `visit`, in document order.
    void VisitCdataSectionsBelow(const std::function<void(std::string_view)>& visit) const;
    // The same for this node as one of the nodes below its parent: a CDATA section hands its
    // own content, an element the sections below it.
    void VisitCdataSections(const std::function<void(std::string_view)>& visit) const;

    // The next sibling that is not blank text, and the first such child: unlike ChildNodes,
    // a blank text node is passed over even when it is the only child.
    std::optional<XmlNode> FollowingNode() const;
    std::optional<XmlNode> FirstChild() const;
    // The parent element; none for the document element.
    std::optional<XmlNode> ParentElement() const;
    bool operator==(const XmlNode& other) const { return node_ == other.node_; }

    bool IsCdataSection() const;
    // The content of a text or CDATA node, valid while the document lives.
    std::string_view ValueView() const;

private:
    _xmlNode* node_;

    friend class XmlDocument;
    friend class XmlChildren;
};

// The child nodes of an element as XmlNode::ChildNodes gives them, met one at a time.
class XmlChildren {
public:
    class Iterator {
    public:
        using value_type = XmlNode;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        const XmlNode& operator*() const { return current_; }
        const XmlNode* operator->() const { return &current_; }
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return current_.node_ == other.current_.node_; }

    private:
        friend class XmlChildren;
        explicit Iterator(_xmlNode* node) : current_(node) {}
        XmlNode current_{nullptr};
    };

    explicit XmlChildren(_xmlNode* parent) : parent_(parent) {}
    Iterator begin() const;
    Iterator end() const { return {}; }

private:
    _xmlNode* parent_;
};

class XmlDocument {
public:
    // Parses a document text strictly (no recovery), without network access, DTD
    // loading or entity substitution, honouring the encoding of the XML declaration; all text
    // comes out as UTF-8. Empty when the text is not a well-formed document, and for what
    // would make the parser's work grow faster than the text: a declaration in the DTD's
    // internal subset, a start tag with more than kMostAttributesInATag attributes, more than
    // 256 namespace declarations in scope, or an encoding in which markup bytes may stand for
    // other characters (see MarkupGate).
    static std::optional<XmlDocument> Parse(std::string_view text);

    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    ~XmlDocument();

    std::optional<XmlNode> DocumentElement() const;
    // The encoding named by the XML declaration; empty when it names none.
    std::string Encoding() const;
    // False when the parser met no CDATA section holding "&#": then no section below any node
    // needs its numeric references checked. True tells nothing.
    bool MayHoldCdataCharRefs() const { return cdataCharRefs_; }

    // Frees everything below an element, so that what has been read need not be held twice;
    // every handle below it is invalid afterwards. The element itself stays, empty, so that the
    // text after it stays a node of its own, as in the text. Also for an element of a document
    // the parser is still making, once the parser has ended it.
    static void EmptyElement(const XmlNode& element);

private:
    struct DocFree {
        void operator()(_xmlDoc* doc) const;
    };
    XmlDocument(_xmlDoc* doc, bool cdataCharRefs);
    std::unique_ptr<_xmlDoc, DocFree> doc_;
    bool cdataCharRefs_ = true;

    friend class XmlLineParser;
};

// The value of a text or CDATA node, and which of the two it is; valid while what it was read
// from lasts.
struct XmlTextValue {
    std::string_view value;
    bool cdata = false;
};

// What lies below an element whose nodes the parser was told not to make (see XmlLineParser),
// as far as the feed reader reads an element: its child elements, the nodes directly below
// each of them, and every CDATA section below it. The nodes are those libxml2 makes: adjacent
// character data is one text node, adjacent CDATA sections are one CDATA node. Blank text is
// kept where NOBLANKS would leave some out; TextChild gives the same either way, since the
// blank text left out is never an element's only child nor next to other text.
class XmlTakenContent {
public:
    // A child element.
    class Child {
    public:
        // As XmlNode::NameIsIgnoringCase.
        bool NameIsIgnoringCase(std::string_view lowerName) const;
        // As XmlNode::TextChild: the single text or CDATA node, none without nodes, and
        // XmlElementTextError for anything else.
        std::optional<XmlTextValue> TextChild() const;

    private:
        friend class XmlTakenContent;
        const XmlTakenContent* content_ = nullptr;
        std::string name_; // qualified, as libxml2 names the element
        std::size_t firstNode_ = 0;
        std::size_t nodeCount_ = 0;
    };

    XmlTakenContent() = default;
    XmlTakenContent(const XmlTakenContent&) = delete;
    XmlTakenContent& operator=(const XmlTakenContent&) = delete;

    // The child elements in document order.
    const std::vector<Child>& Children() const { return children_; }
    // As XmlNode::VisitCdataSectionsBelow on the element.
    void VisitCdataSectionsBelow(const std::function<void(std::string_view)>& visit) const;

    // What the parser tells, in document order; Begin forgets the element taken before, but
    // keeps the room it used.
    void Begin();
    // Elements started below the taken one and not ended yet.
    std::size_t ElementsOpen() const { return open_.size() - 1; }
    void ElementStarted(std::string_view prefix, std::string_view localName);
    void ElementEnded();
    void Characters(std::string_view text);
    void CdataBlock(std::string_view text);
    void OtherNode(); // a comment, a processing instruction or an entity reference

private:
    enum class NodeKind : unsigned char { None, Text, Cdata, Element, Other };
    struct Node {
        NodeKind kind = NodeKind::None;
        std::size_t text = 0; // for text and CDATA, the place in texts_
    };
    // An open element: the taken one at depth 0, its children at depth 1.
    struct Open {
        NodeKind lastKind = NodeKind::None; // of its last child node
        std::size_t lastText = 0;
    };

    std::size_t NewText(std::string_view text);
    void AddNode(NodeKind kind, std::size_t text = 0);

    std::vector<Child> children_;
    std::vector<Node> nodes_;        // the nodes directly below the children, child by child
    std::vector<std::size_t> cdata_; // every CDATA node below the element, by its text
    std::vector<std::string> texts_; // kept from element to element for their room
    std::size_t textsUsed_ = 0;
    std::vector<Open> open_;
};

// Parses a document given line by line as the lines are made, joined with CR LF, in the
// same way as XmlDocument::Parse; the text never has to exist in one piece.
class XmlLineParser {
public:
    // Hears each element as the parser ends it, with everything below it; it may empty the
    // element (XmlDocument::EmptyElement). What it throws is thrown again by AddLine or Finish.
    using ElementEnded = std::function<void(const XmlNode& element)>;
    // Asked of each element the parser starts, in a document without a document type
    // declaration: the content that takes what lies below it, or none. The parser then makes
    // no nodes below the element; it stays in the document, empty, and is ended as any other.
    using ContentTaker = std::function<XmlTakenContent*(const XmlNode& element)>;

    // `stop` may end AddLine before each piece the parser takes (FeedReadingStopped,
    // reading_stop.h).
    explicit XmlLineParser(ElementEnded elementEnded = {}, ContentTaker takeContent = {},
                           std::stop_token stop = {});
    XmlLineParser(const XmlLineParser&) = delete;
    XmlLineParser& operator=(const XmlLineParser&) = delete;
    ~XmlLineParser();

    void AddLine(std::string_view line);
    // The document, or empty when the lines are not a well-formed document.
    std::optional<XmlDocument> Finish();

    // Whether the parser has met "&#" in a CDATA section so far (see MayHoldCdataCharRefs).
    bool MayHoldCdataCharRefs() const;

private:
    class PushParser;
    std::unique_ptr<PushParser> parser_;
    bool firstLine_ = true;
};

} // namespace quillfox
