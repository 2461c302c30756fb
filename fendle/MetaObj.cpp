#include "Fendle/MetaObj.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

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

// A list's text is preceded by its length, seven bits to a byte, low bits
// first, the high bit set on every byte but the last.
std::size_t LengthBytes(std::size_t length) {
  std::size_t bytes = 1;
  while (length >= 0x80) {
    length >>= 7;
    ++bytes;
  }
  return bytes;
}

char* PutLength(char* at, std::size_t length) {
  while (length >= 0x80) {
    *at++ = static_cast<char>((length & 0x7F) | 0x80);
    length >>= 7;
  }
  *at++ = static_cast<char>(length);
  return at;
}

const char* GetLength(const char* at, std::size_t& length) {
  length = 0;
  for (unsigned shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*at++);
    length |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return at;
  }
}

// Calls visit with each of the count texts packed from at, in order.
template <typename Visit>
void ForEachText(const char* at, std::size_t count, Visit visit) {
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t length = 0;
    at = GetLength(at, length);
    visit(std::string(at, length));
    at += length;
  }
}

// The text buffers of the lists that live, by their bytes: a list made from
// the same texts as a living one shares its buffer. A buffer leaves the pool
// when its last list goes.
class TextPool {
 public:
  static std::shared_ptr<const char> Share(std::unique_ptr<char[]> texts, std::size_t bytes) {
    const std::string_view key(texts.get(), bytes);
    // Made before the lock is taken: its deleter takes it.
    std::shared_ptr<const char> made(texts.release(), [bytes](const char* gone) {
      Instance().Forget(std::string_view(gone, bytes));
      delete[] gone;
    });
    TextPool& pool = Instance();
    std::lock_guard<std::mutex> lock(pool.mutex_);
    const auto found = pool.buffers_.find(key);
    if (found != pool.buffers_.end()) {
      if (std::shared_ptr<const char> shared = found->second.lock()) return shared;
      // Its last list is going: its deleter waits for the lock, then finds
      // the entry no longer its own.
      pool.buffers_.erase(found);
    }
    pool.buffers_.emplace(key, made);
    return made;
  }

 private:
  // Never destroyed: lists held in static storage may outlive any static pool.
  static TextPool& Instance() {
    static TextPool* pool = new TextPool;
    return *pool;
  }

  void Forget(std::string_view buffer) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = buffers_.find(buffer);
    if (found != buffers_.end() && found->first.data() == buffer.data()) buffers_.erase(found);
  }

  std::mutex mutex_;
  std::unordered_map<std::string_view, std::weak_ptr<const char> > buffers_;
};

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

MetaStruct::MetaStruct(const Layout* layout) : layout_(layout) {}

boost::shared_ptr<MetaStruct> MetaStruct::New(const std::string& structureName) {
  return boost::shared_ptr<MetaStruct>(new MetaStruct(Layout::Root(structureName)));
}

MetaType MetaStruct::GetType() const { return MetaType::Struct; }

boost::shared_ptr<MetaObject> MetaStruct::Clone() const {
  boost::shared_ptr<MetaStruct> copy(new MetaStruct(layout_));
  copy->slots_ = slots_;
  for (Slot& slot : copy->slots_) slot.object = CloneOrEmpty(slot.object);
  const std::size_t bytes = TextBytes();
  if (bytes > 0) {
    copy->texts_.reset(new char[bytes]);
    std::memcpy(copy->texts_.get(), texts_.get(), bytes);
  }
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
  slot.number = static_cast<int64_t>(value.size());
  Put(field, std::move(slot), value);
}

void MetaStruct::SetField(const std::string& field, const std::vector<std::string>& value) {
  boost::shared_ptr<MetaList> list = MetaList::New(MetaType::String);
  std::size_t bytes = 0;
  for (const std::string& element : value) bytes += LengthBytes(element.size()) + element.size();
  if (bytes > 0) {
    std::unique_ptr<char[]> texts(new char[bytes]);
    char* at = texts.get();
    for (const std::string& element : value) {
      at = PutLength(at, element.size());
      std::memcpy(at, element.data(), element.size());
      at += element.size();
    }
    list->texts_ = TextPool::Share(std::move(texts), bytes);
  }
  list->textCount_ = value.size();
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
  switch (slot.type) {
    case MetaType::Bool:
      return slot.hasValue ? MetaBool::New(slot.number != 0) : MetaBool::New();
    case MetaType::Int:
      return MetaInt::New(slot.number);
    default:
      return MetaString::New(
          std::string(texts_.get() + TextAt(at), static_cast<std::size_t>(slot.number)));
  }
}

std::size_t MetaStruct::TextLength(const Slot& slot) {
  return slot.scalar && slot.type == MetaType::String ? static_cast<std::size_t>(slot.number) : 0;
}

std::size_t MetaStruct::TextAt(std::size_t at) const {
  std::size_t offset = 0;
  for (std::size_t i = 0; i < at; ++i) offset += TextLength(slots_[i]);
  return offset;
}

std::size_t MetaStruct::TextBytes() const { return TextAt(slots_.size()); }

void MetaStruct::Put(const std::string& field, Slot value, const std::string& text) {
  std::size_t at = layout_->Find(field);
  if (at == slots_.size()) {
    layout_ = layout_->With(field);
    Grow(slots_);
    slots_.emplace_back();
  }
  // The texts move to a buffer of just their new size: a record is built once
  // and then only read.
  const std::size_t start = TextAt(at);
  const std::size_t before = TextLength(slots_[at]);
  const std::size_t after = TextLength(value);
  if (before != 0 || after != 0) {
    const std::size_t bytes = TextBytes();
    const std::size_t tail = bytes - start - before;
    std::unique_ptr<char[]> texts(bytes - before + after > 0 ? new char[bytes - before + after]
                                                             : nullptr);
    if (start > 0) std::memcpy(texts.get(), texts_.get(), start);
    if (after > 0) std::memcpy(texts.get() + start, text.data(), after);
    if (tail > 0) std::memcpy(texts.get() + start + after, texts_.get() + start + before, tail);
    texts_ = std::move(texts);
  }
  slots_[at] = std::move(value);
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
  // The texts are never changed in place: the copy may share them.
  copy->texts_ = texts_;
  copy->textCount_ = textCount_;
  copy->elements_.reserve(elements_.size());
  for (const auto& element : elements_) copy->elements_.push_back(CloneOrEmpty(element));
  return copy;
}

MetaType MetaList::GetElementType() const { return elementType_; }

boost::shared_ptr<MetaObject> MetaList::GetPrototype() const { return prototype_; }

void MetaList::Append(const boost::shared_ptr<MetaObject>& element) {
  MakeElements();
  Grow(elements_);
  elements_.push_back(element);
}

const std::vector<boost::shared_ptr<MetaObject> >& MetaList::GetElements() const {
  MakeElements();
  return elements_;
}

std::size_t MetaList::Size() const { return textCount_ + elements_.size(); }

void MetaList::MakeElements() const {
  if (textCount_ == 0) return;
  std::vector<boost::shared_ptr<MetaObject> > elements;
  elements.reserve(textCount_);
  ForEachText(texts_.get(), textCount_,
              [&](const std::string& text) { elements.push_back(MetaString::New(text)); });
  elements_ = std::move(elements);
  texts_.reset();
  textCount_ = 0;
}

void ForEachElement(const MetaList& list,
                    const std::function<void(const boost::shared_ptr<MetaObject>&)>& visit) {
  if (list.textCount_ == 0) {
    for (const auto& element : list.elements_) visit(element);
    return;
  }
  // The texts are handed over as passing objects: rendering a list of many
  // texts keeps no object of them.
  ForEachText(list.texts_.get(), list.textCount_,
              [&](const std::string& text) { visit(MetaString::New(text)); });
}

}  // namespace MetaObj
}  // namespace Fendle
