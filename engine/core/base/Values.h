#pragma once
// Reference-counted value objects: what crosses the host bridge.
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/Ref.h"

namespace engine {

class String : public Ref {
public:
    static String* create(std::string text);
    const std::string& text() const { return text_; }
    bool init(std::string text) { text_ = std::move(text); return true; }

private:
    std::string text_;
};

class Array : public Ref {
public:
    static Array* create();
    bool init() { return true; }
    void add(Ref* object) { items_.emplace_back(object); }
    std::size_t count() const { return items_.size(); }
    Ref* at(std::size_t i) const { return items_.at(i).get(); }
    const std::vector<RefPtr<Ref>>& items() const { return items_; }

private:
    std::vector<RefPtr<Ref>> items_;
};

// Keys are texts; iteration is in key order, so what is built from a
// dictionary (JSON text, logs) is the same on every run.
class Dictionary : public Ref {
public:
    static Dictionary* create();
    bool init() { return true; }
    void set(const std::string& key, Ref* object) { items_[key] = RefPtr<Ref>(object); }
    void remove(const std::string& key) { items_.erase(key); }
    Ref* get(const std::string& key) const {
        auto it = items_.find(key);
        return it == items_.end() ? nullptr : it->second.get();
    }
    // The text under key, or "" when absent or not a text.
    std::string textFor(const std::string& key) const {
        auto* s = dynamic_cast<String*>(get(key));
        return s ? s->text() : std::string();
    }
    std::size_t count() const { return items_.size(); }
    const std::map<std::string, RefPtr<Ref>>& items() const { return items_; }

private:
    std::map<std::string, RefPtr<Ref>> items_;
};

}  // namespace engine
