// The FBX document tree: child lists with stable references, typed value
// appenders and the Properties70 entry helpers.
#include "runtime/natives/export/fbx_document.h"

#include <utility>

namespace CppProject {

size_t FbxProperty::ArraySize() const {
    switch (type) {
    case 'i':
    case 'b':
        return ints.size();
    case 'l':
        return longs.size();
    case 'd':
        return doubles.size();
    case 'f':
        return floats.size();
    default:
        return 0;
    }
}

FbxNodeList::FbxNodeList(const FbxNodeList& other) {
    items_.reserve(other.items_.size());
    for (const auto& item : other.items_) items_.push_back(std::make_unique<FbxNode>(*item));
}

FbxNodeList& FbxNodeList::operator=(const FbxNodeList& other) {
    if (this != &other) {
        FbxNodeList copy(other);
        items_ = std::move(copy.items_);
    }
    return *this;
}

FbxNodeList::FbxNodeList(FbxNodeList&& other) noexcept : items_(std::move(other.items_)) {}

FbxNodeList& FbxNodeList::operator=(FbxNodeList&& other) noexcept {
    items_ = std::move(other.items_);
    return *this;
}

FbxNodeList::~FbxNodeList() = default;

void FbxNodeList::clear() { items_.clear(); }

FbxNode& FbxNodeList::Add(std::string name) {
    items_.push_back(std::make_unique<FbxNode>(std::move(name)));
    return *items_.back();
}

FbxNode& FbxNodeList::Append(const FbxNode& node) {
    items_.push_back(std::make_unique<FbxNode>(node));
    return *items_.back();
}

FbxNode& FbxNodeList::Append(FbxNode&& node) {
    items_.push_back(std::make_unique<FbxNode>(std::move(node)));
    return *items_.back();
}

FbxNode& FbxNode::AddChild(std::string childName) { return children.Add(std::move(childName)); }

FbxProperty& FbxNode::NewProperty(char type) {
    properties.emplace_back();
    properties.back().type = type;
    return properties.back();
}

FbxNode& FbxNode::AddInt(int32_t value) {
    NewProperty('I').intValue = value;
    return *this;
}

FbxNode& FbxNode::AddLong(int64_t value) {
    NewProperty('L').intValue = value;
    return *this;
}

FbxNode& FbxNode::AddDouble(double value) {
    NewProperty('D').doubleValue = value;
    return *this;
}

FbxNode& FbxNode::AddString(std::string_view value) {
    NewProperty('S').text.assign(value);
    return *this;
}

FbxNode& FbxNode::AddObjectName(std::string_view objectName, std::string_view objectClass) {
    FbxProperty& p = NewProperty('S');
    p.text.assign(objectName);
    p.className.assign(objectClass);
    p.isObjectName = true;
    return *this;
}

FbxNode& FbxNode::AddRaw(std::string_view bytes) {
    NewProperty('R').text.assign(bytes);
    return *this;
}

FbxNode& FbxNode::AddRaw(const std::vector<uint8_t>& bytes) {
    NewProperty('R').text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return *this;
}

FbxNode& FbxNode::AddIntArray(std::vector<int32_t> values) {
    NewProperty('i').ints = std::move(values);
    return *this;
}

FbxNode& FbxNode::AddLongArray(std::vector<int64_t> values) {
    NewProperty('l').longs = std::move(values);
    return *this;
}

FbxNode& FbxNode::AddDoubleArray(std::vector<double> values) {
    NewProperty('d').doubles = std::move(values);
    return *this;
}

FbxNode& FbxNode::AddFloatArray(std::vector<float> values) {
    NewProperty('f').floats = std::move(values);
    return *this;
}

FbxNode& FbxNode::AddP(std::string_view pName, std::string_view type, std::string_view label,
                       std::string_view flags) {
    FbxNode& p = AddChild("P");
    p.properties.reserve(7);
    p.AddString(pName).AddString(type).AddString(label).AddString(flags);
    return p;
}

FbxNode& FbxNode::AddPDouble(std::string_view pName, std::string_view type, std::string_view label,
                             std::string_view flags, double value) {
    AddP(pName, type, label, flags).AddDouble(value);
    return *this;
}

FbxNode& FbxNode::AddPInt(std::string_view pName, std::string_view type, std::string_view label, int32_t value) {
    AddP(pName, type, label, "").AddInt(value);
    return *this;
}

FbxNode& FbxNode::AddPVector(std::string_view pName, std::string_view type, std::string_view label,
                             std::string_view flags, double x, double y, double z) {
    AddP(pName, type, label, flags).AddDouble(x).AddDouble(y).AddDouble(z);
    return *this;
}

FbxNode& FbxNode::AddPTime(std::string_view pName, int64_t ticks) {
    AddP(pName, "KTime", "Time", "").AddLong(ticks);
    return *this;
}

FbxNode& FbxNode::AddPString(std::string_view pName, std::string_view type, std::string_view label,
                             std::string_view value) {
    AddP(pName, type, label, "").AddString(value);
    return *this;
}

FbxNode* FbxNode::FindChild(std::string_view childName) {
    for (FbxNode& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

const FbxNode* FbxNode::FindChild(std::string_view childName) const {
    for (const FbxNode& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

}  // namespace CppProject
