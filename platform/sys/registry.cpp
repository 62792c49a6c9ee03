#include "platform/sys/registry.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/core/sjis.h"

namespace plat {

namespace {

// File layout, little-endian: the magic, a key count, then per key its root
// byte, its path (u32 length + bytes), a value count and per value its name
// (u32 length + bytes), type (u32) and data (u32 length + bytes).
constexpr char kMagic[8] = {'T', 'A', 'V', 'R', 'E', 'G', '\1', '\0'};
constexpr std::uint32_t kMaxCount = 1u << 20;

struct Value {
    std::string name;
    RegValue value;
};

struct Key {
    RegRoot root;
    std::string path;  // canonical: components joined by "\", as first created
    std::vector<Value> values;
};

std::mutex g_lock;

// Names compare without regard to ASCII case, never folding a trail byte.
bool SameName(std::string_view a, std::string_view b) { return SjisEqualNoCase(a, b); }

std::string Canonical(std::string_view key) {
    std::string out;
    for (const std::string& part : SjisSplit(key, '\\')) {
        if (part.empty()) continue;
        if (!out.empty()) out += '\\';
        out += part;
    }
    return out;
}

// Whether `path` lies at or below `top` (both canonical).
bool IsWithin(std::string_view path, std::string_view top) {
    if (path.size() == top.size()) return SameName(path, top);
    if (path.size() < top.size() + 1 || !SameName(path.substr(0, top.size()), top)) return false;
    // The boundary must be a real separator, not a trail byte.
    return SjisFind(path, '\\', top.size()) == top.size();
}

class Reader {
public:
    explicit Reader(std::string_view d) : d_(d) {}
    bool U8(BYTE* v) {
        if (pos_ + 1 > d_.size()) return false;
        *v = static_cast<BYTE>(d_[pos_++]);
        return true;
    }
    bool U32(std::uint32_t* v) {
        if (pos_ + 4 > d_.size()) return false;
        *v = GetU32(reinterpret_cast<const std::uint8_t*>(d_.data() + pos_));
        pos_ += 4;
        return true;
    }
    bool Bytes(std::string* out) {
        std::uint32_t n;
        if (!U32(&n) || n > d_.size() - pos_) return false;
        out->assign(d_.substr(pos_, n));
        pos_ += n;
        return true;
    }
    bool AtEnd() const { return pos_ == d_.size(); }

private:
    std::string_view d_;
    std::size_t pos_ = sizeof kMagic;
};

void PutU32To(std::string* out, std::uint32_t v) {
    std::uint8_t b[4];
    PutU32(b, v);
    out->append(reinterpret_cast<const char*>(b), 4);
}

void PutBytes(std::string* out, std::string_view s) {
    PutU32To(out, static_cast<std::uint32_t>(s.size()));
    out->append(s);
}

struct Store {
    std::vector<Key> keys;
    bool damaged = false;  // the file exists but could not be read
};

Store Load() {
    Store st;
    std::optional<std::string> data = ReadFile(RegistryFile());
    if (!data) return st;
    if (data->size() < sizeof kMagic || data->compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) {
        st.damaged = true;
        return st;
    }
    Reader r(*data);
    std::uint32_t nkeys;
    bool ok = r.U32(&nkeys) && nkeys <= kMaxCount;
    for (std::uint32_t k = 0; ok && k < nkeys; ++k) {
        Key key;
        BYTE root = 0;
        std::uint32_t nvalues;
        ok = r.U8(&root) && (root == 1 || root == 2) && r.Bytes(&key.path) && r.U32(&nvalues) &&
             nvalues <= kMaxCount;
        key.root = static_cast<RegRoot>(root);
        for (std::uint32_t v = 0; ok && v < nvalues; ++v) {
            Value val;
            ok = r.Bytes(&val.name) && r.U32(&val.value.type) && r.Bytes(&val.value.data);
            if (ok) key.values.push_back(std::move(val));
        }
        if (ok) st.keys.push_back(std::move(key));
    }
    if (!ok || !r.AtEnd()) {
        st.keys.clear();
        st.damaged = true;
    }
    return st;
}

bool Save(const Store& st) {
    std::string out(kMagic, sizeof kMagic);
    PutU32To(&out, static_cast<std::uint32_t>(st.keys.size()));
    for (const Key& key : st.keys) {
        out += static_cast<char>(key.root);
        PutBytes(&out, key.path);
        PutU32To(&out, static_cast<std::uint32_t>(key.values.size()));
        for (const Value& v : key.values) {
            PutBytes(&out, v.name);
            PutU32To(&out, v.value.type);
            PutBytes(&out, v.value.data);
        }
    }
    std::string file = RegistryFile();
    std::error_code ec;
    std::filesystem::create_directories(JoinPath(DataFolder(), "platform"), ec);
    // A file we could not read is kept aside rather than overwritten.
    if (st.damaged) std::rename(file.c_str(), (file + ".bad").c_str());
    return ReplaceFileWith(file, out);
}

Key* FindKey(Store& st, RegRoot root, std::string_view path) {
    for (Key& k : st.keys) {
        if (k.root == root && SameName(k.path, path)) return &k;
    }
    return nullptr;
}

Key* CreateIn(Store& st, RegRoot root, const std::string& path) {
    if (path.empty()) return nullptr;
    std::string sofar;
    Key* key = nullptr;
    for (const std::string& part : SjisSplit(path, '\\')) {
        if (!sofar.empty()) sofar += '\\';
        sofar += part;
        key = FindKey(st, root, sofar);
        if (!key) {
            st.keys.push_back(Key{root, sofar, {}});
            key = &st.keys.back();
        }
    }
    return key;
}

Value* FindValue(Key& key, std::string_view name) {
    for (Value& v : key.values) {
        if (SameName(v.name, name)) return &v;
    }
    return nullptr;
}

}  // namespace

std::string RegistryFile() { return JoinPath(JoinPath(DataFolder(), "platform"), "registry.dat"); }

bool RegKeyExists(RegRoot root, std::string_view key) {
    std::lock_guard<std::mutex> lock(g_lock);
    Store st = Load();
    return FindKey(st, root, Canonical(key)) != nullptr;
}

bool RegCreateKey(RegRoot root, std::string_view key) {
    std::lock_guard<std::mutex> lock(g_lock);
    Store st = Load();
    std::string path = Canonical(key);
    if (FindKey(st, root, path)) return true;
    return CreateIn(st, root, path) && Save(st);
}

bool RegDeleteKey(RegRoot root, std::string_view key) {
    std::lock_guard<std::mutex> lock(g_lock);
    Store st = Load();
    std::string path = Canonical(key);
    if (path.empty() || !FindKey(st, root, path)) return false;
    std::erase_if(st.keys, [&](const Key& k) { return k.root == root && IsWithin(k.path, path); });
    return Save(st);
}

std::optional<RegValue> RegQueryValue(RegRoot root, std::string_view key, std::string_view name) {
    std::lock_guard<std::mutex> lock(g_lock);
    Store st = Load();
    Key* k = FindKey(st, root, Canonical(key));
    if (!k) return std::nullopt;
    Value* v = FindValue(*k, name);
    if (!v) return std::nullopt;
    return v->value;
}

bool RegSetValue(RegRoot root, std::string_view key, std::string_view name, const RegValue& value) {
    std::lock_guard<std::mutex> lock(g_lock);
    Store st = Load();
    Key* k = CreateIn(st, root, Canonical(key));
    if (!k) return false;
    if (Value* v = FindValue(*k, name)) {
        v->value = value;
    } else {
        k->values.push_back(Value{std::string(name), value});
    }
    return Save(st);
}

bool RegDeleteValue(RegRoot root, std::string_view key, std::string_view name) {
    std::lock_guard<std::mutex> lock(g_lock);
    Store st = Load();
    Key* k = FindKey(st, root, Canonical(key));
    if (!k || !FindValue(*k, name)) return false;
    std::erase_if(k->values, [&](const Value& v) { return SameName(v.name, name); });
    return Save(st);
}

std::vector<std::string> RegEnumKeys(RegRoot root, std::string_view key) {
    std::lock_guard<std::mutex> lock(g_lock);
    Store st = Load();
    std::string path = Canonical(key);
    std::vector<std::string> out;
    for (const Key& k : st.keys) {
        if (k.root != root) continue;
        std::string_view rest = k.path;
        if (!path.empty()) {
            if (k.path.size() <= path.size() + 1 || !IsWithin(k.path, path)) continue;
            rest.remove_prefix(path.size() + 1);
        }
        if (SjisFind(rest, '\\') == std::string_view::npos) out.emplace_back(rest);
    }
    return out;
}

std::vector<std::string> RegEnumValues(RegRoot root, std::string_view key) {
    std::lock_guard<std::mutex> lock(g_lock);
    Store st = Load();
    std::vector<std::string> out;
    if (Key* k = FindKey(st, root, Canonical(key))) {
        for (const Value& v : k->values) out.push_back(v.name);
    }
    return out;
}

std::optional<std::string> RegGetString(RegRoot root, std::string_view key, std::string_view name) {
    std::optional<RegValue> v = RegQueryValue(root, key, name);
    if (!v || v->type != REG_SZ) return std::nullopt;
    return v->data.substr(0, v->data.find('\0'));
}

std::optional<DWORD> RegGetDword(RegRoot root, std::string_view key, std::string_view name) {
    std::optional<RegValue> v = RegQueryValue(root, key, name);
    if (!v || v->type != REG_DWORD || v->data.size() != 4) return std::nullopt;
    return GetU32(reinterpret_cast<const std::uint8_t*>(v->data.data()));
}

bool RegSetString(RegRoot root, std::string_view key, std::string_view name, std::string_view text) {
    RegValue v{REG_SZ, std::string(text)};
    v.data += '\0';
    return RegSetValue(root, key, name, v);
}

bool RegSetDword(RegRoot root, std::string_view key, std::string_view name, DWORD value) {
    RegValue v{REG_DWORD, std::string(4, '\0')};
    PutU32(reinterpret_cast<std::uint8_t*>(v.data.data()), value);
    return RegSetValue(root, key, name, v);
}

}  // namespace plat
