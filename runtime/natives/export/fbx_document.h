// The in-memory FBX document: records (FbxNode) with typed values
// (FbxProperty) and ordered children, and the appenders every builder uses.
// The writer builds a whole tree before encoding it; the reader parses into
// the same tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CppProject {

// One typed value of a record.
// The writer only makes the codes 'I' 'L' 'D' 'S' 'R' 'i' 'l' 'd' 'f'. A reader
// keeps the other codes of the format in the nearest field under their own
// code: 'C', 'B' and 'Y' in intValue, 'F' in doubleValue, 'b' in ints; both
// encoders write those back under the code they carry.
struct FbxProperty {
    char type = 'I';
    int64_t intValue = 0;      // 'I' (fits in 32 bits), 'L', 'C', 'B', 'Y'
    double doubleValue = 0.0;  // 'D', 'F'
    std::string text;          // 'S' (the object name when isObjectName), 'R' raw bytes
    std::string className;     // 'S' with isObjectName
    bool isObjectName = false; // 'S' stands for the pair (text, className)
    std::vector<int32_t> ints;     // 'i', 'b'
    std::vector<int64_t> longs;    // 'l'
    std::vector<double> doubles;   // 'd'
    std::vector<float> floats;     // 'f'

    bool IsArray() const { return type == 'i' || type == 'l' || type == 'd' || type == 'f' || type == 'b'; }
    // Element count of an array value; 0 for scalars.
    size_t ArraySize() const;
};

class FbxNode;

// The children of a record. Appending never moves an earlier child, so a
// reference returned by Add stays valid while siblings are appended. Copying
// copies the whole subtree.
class FbxNodeList {
public:
    FbxNodeList() = default;
    FbxNodeList(const FbxNodeList& other);
    FbxNodeList& operator=(const FbxNodeList& other);
    FbxNodeList(FbxNodeList&& other) noexcept;
    FbxNodeList& operator=(FbxNodeList&& other) noexcept;
    ~FbxNodeList();

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    FbxNode& operator[](size_t i) { return *items_[i]; }
    const FbxNode& operator[](size_t i) const { return *items_[i]; }
    FbxNode& back() { return *items_.back(); }
    const FbxNode& back() const { return *items_.back(); }
    void reserve(size_t n) { items_.reserve(n); }
    void clear();

    // Appends a new empty node named name and returns it.
    FbxNode& Add(std::string name);
    // Appends a copy of node (a whole subtree) and returns it.
    FbxNode& Append(const FbxNode& node);
    // Appends node by moving it in and returns it.
    FbxNode& Append(FbxNode&& node);

    template <typename Node, typename Ptr>
    class Iter {
    public:
        using value_type = Node;
        using difference_type = std::ptrdiff_t;
        using reference = Node&;
        using pointer = Node*;
        using iterator_category = std::forward_iterator_tag;
        Iter() = default;
        explicit Iter(Ptr p) : p_(p) {}
        Node& operator*() const { return **p_; }
        Node* operator->() const { return p_->get(); }
        Iter& operator++() { ++p_; return *this; }
        Iter operator++(int) { Iter t = *this; ++p_; return t; }
        bool operator==(const Iter& o) const { return p_ == o.p_; }
        bool operator!=(const Iter& o) const { return p_ != o.p_; }
    private:
        Ptr p_{};
    };
    using iterator = Iter<FbxNode, std::vector<std::unique_ptr<FbxNode>>::iterator>;
    using const_iterator = Iter<const FbxNode, std::vector<std::unique_ptr<FbxNode>>::const_iterator>;
    iterator begin() { return iterator(items_.begin()); }
    iterator end() { return iterator(items_.end()); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

private:
    std::vector<std::unique_ptr<FbxNode>> items_;
};

// One record of the document. Names are at most 255 bytes (the binary form
// stores the length in one byte); every name the writer uses is a short word.
class FbxNode {
public:
    FbxNode() = default;
    explicit FbxNode(std::string nodeName) : name(std::move(nodeName)) {}

    std::string name;
    std::vector<FbxProperty> properties;
    FbxNodeList children;

    // Appends a child with no properties and no children; returns the child.
    FbxNode& AddChild(std::string childName);

    // Typed appenders; each returns *this so calls chain.
    FbxNode& AddInt(int32_t value);
    FbxNode& AddLong(int64_t value);
    FbxNode& AddDouble(double value);
    FbxNode& AddString(std::string_view value);
    FbxNode& AddObjectName(std::string_view objectName, std::string_view objectClass);
    FbxNode& AddRaw(std::string_view bytes);
    FbxNode& AddRaw(const std::vector<uint8_t>& bytes);
    FbxNode& AddIntArray(std::vector<int32_t> values);
    FbxNode& AddLongArray(std::vector<int64_t> values);
    FbxNode& AddDoubleArray(std::vector<double> values);
    FbxNode& AddFloatArray(std::vector<float> values);

    // Properties70 entries, called on the Properties70 node. Each appends a
    // "P" child whose first four values are the strings name, type, label
    // and flags. AddP returns the new P node; the others return *this.
    FbxNode& AddP(std::string_view pName, std::string_view type, std::string_view label, std::string_view flags);
    FbxNode& AddPDouble(std::string_view pName, std::string_view type, std::string_view label, std::string_view flags,
                        double value);
    // Flags are always empty.
    FbxNode& AddPInt(std::string_view pName, std::string_view type, std::string_view label, int32_t value);
    FbxNode& AddPVector(std::string_view pName, std::string_view type, std::string_view label, std::string_view flags,
                        double x, double y, double z);
    // Type "KTime", label "Time", empty flags, then L ticks.
    FbxNode& AddPTime(std::string_view pName, int64_t ticks);
    // Flags are always empty.
    FbxNode& AddPString(std::string_view pName, std::string_view type, std::string_view label,
                        std::string_view value);

    // The first child with the given name, or null.
    FbxNode* FindChild(std::string_view childName);
    const FbxNode* FindChild(std::string_view childName) const;

private:
    FbxProperty& NewProperty(char type);
};

}  // namespace CppProject
