#include "Fendle/MetaObj.h"

#include <map>
#include <memory>
#include <mutex>

namespace Fendle {
namespace MetaObj {

namespace {

// Records have a handful of fields and most lists few elements, while a result
// may hold thousands of them: growing one slot at a time up to eight, then by
// doubling, keeps a small vector from carrying unused slots.
template <typename Vector>
void Grow(Vector& vector) {
  if (vector.size() < vector.capacity()) return;
  vector.reserve(vector.size() < 8 ? vector.size() + 1 : vector.size() * 2);
}

// Deep copy that tolerates an empty pointer, which a caller may have stored.
boost::shared_ptr<MetaObject> CloneOrEmpty(const boost::shared_ptr<MetaObject>& value) {
  return value ? value->Clone() : boost::shared_ptr<MetaObject>();
}

}  // namespace

MetaObject::~MetaObject() = default;

// MetaBool

MetaBool::MetaBool(bool value, bool hasValue) : value_(value), hasValue_(hasValue) {}

boost::shared_ptr<MetaBool> MetaBool::New() {
  return boost::shared_ptr<MetaBool>(new MetaBool(false, false));
}

boost::shared_ptr<MetaBool> MetaBool::New(bool value) {
  return boost::shared_ptr<MetaBool>(new MetaBool(value, true));
}

MetaType MetaBool::GetType() const { return MetaType::Bool; }

boost::shared_ptr<MetaObject> MetaBool::Clone() const {
  return boost::shared_ptr<MetaObject>(new MetaBool(value_, hasValue_));
}

bool MetaBool::GetValue() const { return value_; }

bool MetaBool::HasValue() const { return hasValue_; }

// MetaInt

MetaInt::MetaInt(int64_t value) : value_(value) {}

boost::shared_ptr<MetaInt> MetaInt::New() { return boost::shared_ptr<MetaInt>(new MetaInt(0)); }

boost::shared_ptr<MetaInt> MetaInt::New(int64_t value) {
  return boost::shared_ptr<MetaInt>(new MetaInt(value));
}

MetaType MetaInt::GetType() const { return MetaType::Int; }

boost::shared_ptr<MetaObject> MetaInt::Clone() const {
  return boost::shared_ptr<MetaObject>(new MetaInt(value_));
}

int64_t MetaInt::GetValue() const { return value_; }

// MetaString

MetaString::MetaString(const std::string& value) : value_(value) {}

boost::shared_ptr<MetaString> MetaString::New() {
  return boost::shared_ptr<MetaString>(new MetaString(std::string()));
}

boost::shared_ptr<MetaString> MetaString::New(const std::string& value) {
  return boost::shared_ptr<MetaString>(new MetaString(value));
}

MetaType MetaString::GetType() const { return MetaType::String; }

boost::shared_ptr<MetaObject> MetaString::Clone() const {
  return boost::shared_ptr<MetaObject>(new MetaString(value_));
}

const std::string& MetaString::GetValue() const { return value_; }

// MetaStruct

// Layouts are made once per structure name and sequence of field names and
// kept for the life of the process: a record points at its layout, and a
// record gaining a field moves to the layout with that field added, which
// every record built the same way shares. Their number is that of the record
// shapes a program builds, not of its records.
struct MetaStruct::Layout {
  std::string name;
  std::vector<std::string> fields;
  // The layouts with one more field, by that field's name.
  mutable std::map<std::string, std::unique_ptr<Layout> > next;

  static const Layout* Root(const std::string& name) {
    std::lock_guard<std::mutex> lock(Mutex());
    static std::map<std::string, std::unique_ptr<Layout> > roots;
    std::unique_ptr<Layout>& root = roots[name];
    if (!root) {
      root.reset(new Layout);
      root->name = name;
    }
    return root.get();
  }

  const Layout* With(const std::string& field) const {
    std::lock_guard<std::mutex> lock(Mutex());
    std::unique_ptr<Layout>& layout = next[field];
    if (!layout) {
      layout.reset(new Layout);
      layout->name = name;
      layout->fields.reserve(fields.size() + 1);
      layout->fields = fields;
      layout->fields.push_back(field);
    }
    return layout.get();
  }

  // The position of a field, or fields.size() when there is none.
  std::size_t Find(const std::string& field) const {
    std::size_t at = 0;
    while (at < fields.size() && fields[at] != field) ++at;
    return at;
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
};

namespace {

boost::shared_ptr<MetaObject> ScalarObject(MetaType type, bool flag, bool hasValue, int64_t number,
                                           const std::string& text) {
  switch (type) {
    case MetaType::Bool:
      return hasValue ? MetaBool::New(flag) : MetaBool::New();
    case MetaType::Int:
      return MetaInt::New(number);
    default:
      return MetaString::New(text);
  }
}

}  // namespace

MetaStruct::MetaStruct(const std::string& structureName) : layout_(Layout::Root(structureName)) {}

boost::shared_ptr<MetaStruct> MetaStruct::New(const std::string& structureName) {
  return boost::shared_ptr<MetaStruct>(new MetaStruct(structureName));
}

MetaType MetaStruct::GetType() const { return MetaType::Struct; }

boost::shared_ptr<MetaObject> MetaStruct::Clone() const {
  boost::shared_ptr<MetaStruct> copy(new MetaStruct(*this));
  copy->fields_.clear();
  for (Slot& slot : copy->slots_) slot.object = CloneOrEmpty(slot.object);
  return copy;
}

const std::string& MetaStruct::GetName() const { return layout_->name; }

void MetaStruct::SetField(const std::string& field, const boost::shared_ptr<MetaBool>& value) {
  Slot slot;
  if (value) {
    slot.scalar = true;
    slot.type = MetaType::Bool;
    slot.number = value->GetValue() ? 1 : 0;
    slot.hasValue = value->HasValue();
  }
  Put(field, std::move(slot));
}

void MetaStruct::SetField(const std::string& field, const boost::shared_ptr<MetaInt>& value) {
  if (value) {
    SetField(field, value->GetValue());
  } else {
    Put(field, Slot());
  }
}

void MetaStruct::SetField(const std::string& field, const boost::shared_ptr<MetaList>& value) {
  Slot slot;
  slot.object = value;
  Put(field, std::move(slot));
}

void MetaStruct::SetField(const std::string& field, const boost::shared_ptr<MetaString>& value) {
  if (value) {
    SetField(field, value->GetValue());
  } else {
    Put(field, Slot());
  }
}

void MetaStruct::SetField(const std::string& field, const char* value) {
  // A null text would be undefined behaviour in std::string; it stands for "no text".
  SetField(field, value != nullptr ? std::string(value) : std::string());
}

void MetaStruct::SetField(const std::string& field, int64_t value) {
  Slot slot;
  slot.scalar = true;
  slot.type = MetaType::Int;
  slot.number = value;
  Put(field, std::move(slot));
}

void MetaStruct::SetField(const std::string& field, const std::string& value) {
  Slot slot;
  slot.scalar = true;
  slot.type = MetaType::String;
  slot.text = value;
  Put(field, std::move(slot));
}

void MetaStruct::SetField(const std::string& field, const std::vector<std::string>& value) {
  boost::shared_ptr<MetaList> list = MetaList::New(MetaType::String);
  for (const std::string& element : value) list->Append(MetaString::New(element));
  SetField(field, list);
}

const MetaStruct::Fields& MetaStruct::GetFields() const {
  if (fields_.size() != slots_.size()) {
    fields_.clear();
    fields_.reserve(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      fields_.emplace_back(layout_->fields[i], GetField(layout_->fields[i]));
    }
  }
  return fields_;
}

boost::shared_ptr<MetaObject> MetaStruct::GetField(const std::string& field) const {
  const std::size_t at = layout_->Find(field);
  if (at == slots_.size()) return boost::shared_ptr<MetaObject>();
  const Slot& slot = slots_[at];
  if (!slot.scalar) return slot.object;
  return ScalarObject(slot.type, slot.number != 0, slot.hasValue, slot.number, slot.text);
}

void MetaStruct::Put(const std::string& field, Slot value) {
  const std::size_t at = layout_->Find(field);
  if (at < slots_.size()) {
    slots_[at] = std::move(value);
  } else {
    layout_ = layout_->With(field);
    Grow(slots_);
    slots_.push_back(std::move(value));
  }
  fields_.clear();
}

const std::vector<std::string>& FieldNames(const MetaStruct& record) {
  return record.layout_->fields;
}

// MetaList

MetaList::MetaList(MetaType elementType, const boost::shared_ptr<MetaObject>& prototype)
    : elementType_(elementType), prototype_(prototype) {}

boost::shared_ptr<MetaList> MetaList::New(MetaType elementType) {
  return boost::shared_ptr<MetaList>(new MetaList(elementType, boost::shared_ptr<MetaObject>()));
}

boost::shared_ptr<MetaList> MetaList::New(MetaType elementType,
                                          const boost::shared_ptr<MetaObject>& prototype) {
  return boost::shared_ptr<MetaList>(new MetaList(elementType, prototype));
}

MetaType MetaList::GetType() const { return MetaType::List; }

boost::shared_ptr<MetaObject> MetaList::Clone() const {
  boost::shared_ptr<MetaList> copy(new MetaList(elementType_, CloneOrEmpty(prototype_)));
  copy->elements_.reserve(elements_.size());
  for (const auto& element : elements_) copy->elements_.push_back(CloneOrEmpty(element));
  return copy;
}

MetaType MetaList::GetElementType() const { return elementType_; }

boost::shared_ptr<MetaObject> MetaList::GetPrototype() const { return prototype_; }

void MetaList::Append(const boost::shared_ptr<MetaObject>& element) {
  Grow(elements_);
  elements_.push_back(element);
}

const std::vector<boost::shared_ptr<MetaObject> >& MetaList::GetElements() const {
  return elements_;
}

std::size_t MetaList::Size() const { return elements_.size(); }

}  // namespace MetaObj
}  // namespace Fendle
