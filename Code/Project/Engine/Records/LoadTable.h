// A record of the game database: a table of named values (`Class`, `goldGeneratorChance`,
// `deathSound1`, ...). Every Object::Load reads its record through this interface. This class is
// the text form, which keeps keys and values as text and parses numbers when asked; it serves
// loose text records, the empty table handed out for records that do not exist, and tables a
// caller builds to make an object take its defaults. LoadTableBinary is the form decoded from
// the database archive.
//
// Getters take a default and never fail. Every operation holds the table's own lock, so one table
// may be read from several threads at once; cached tables are shared by every object of a record.
#pragma once

#include "Utility/Threads/CriticalSection.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace GAME {

class MemoryReader;
struct Md5Digest;
class Resource;
template <class Char>
class TextTokenizerT;
using TextTokenizer = TextTokenizerT<char>;

class LoadTable {
public:
    LoadTable() = default;
    virtual ~LoadTable() = default;
    LoadTable(const LoadTable&) = delete;
    LoadTable& operator=(const LoadTable&) = delete;

    /// Reads entries of the form key,value (the value is the raw text up to the next comma). The
    /// first occurrence of a key wins.
    virtual void ParseText(TextTokenizer& tokenizer);
    /// Decodes a binary record from the reader's position to its end; nothing in the text form.
    virtual void ParseBinary(MemoryReader& reader);
    /// Writes every pair as a text record ("key,value," and a line feed), keys in order.
    virtual void Print(std::FILE* file) const;

    /// The value, or the default when the key is missing or its value is empty. The text stays
    /// valid while the table lives.
    virtual const char* GetString(const char* key, const char* defaultValue) const;
    virtual int32_t GetInt(const char* key, int32_t defaultValue) const;
    virtual float GetFloat(const char* key, float defaultValue) const;
    virtual bool GetBool(const char* key, bool defaultValue) const;
    /// Arrays are ";"-separated; an index past the end reads the last element.
    virtual int32_t GetIntAt(const char* key, uint32_t index, int32_t defaultValue) const;
    virtual void GetIntArray(const char* key, std::vector<int32_t>& values) const;
    virtual float GetFloatAt(const char* key, uint32_t index, float defaultValue) const;
    virtual void GetFloatArray(const char* key, std::vector<float>& values) const;
    virtual std::string GetStringAt(const char* key, uint32_t index, const char* defaultValue) const;
    virtual void GetStringArray(const char* key, std::vector<std::string>& values) const;
    virtual uint32_t GetArraySize(const char* key) const;

    const char* GetString(const std::string& key, const char* defaultValue) const {
        return GetString(key.c_str(), defaultValue);
    }
    int32_t GetInt(const std::string& key, int32_t defaultValue) const { return GetInt(key.c_str(), defaultValue); }
    float GetFloat(const std::string& key, float defaultValue) const { return GetFloat(key.c_str(), defaultValue); }
    bool GetBool(const std::string& key, bool defaultValue) const { return GetBool(key.c_str(), defaultValue); }
    int32_t GetIntAt(const std::string& key, uint32_t index, int32_t defaultValue) const {
        return GetIntAt(key.c_str(), index, defaultValue);
    }
    void GetIntArray(const std::string& key, std::vector<int32_t>& values) const { GetIntArray(key.c_str(), values); }
    float GetFloatAt(const std::string& key, uint32_t index, float defaultValue) const {
        return GetFloatAt(key.c_str(), index, defaultValue);
    }
    void GetFloatArray(const std::string& key, std::vector<float>& values) const { GetFloatArray(key.c_str(), values); }
    std::string GetStringAt(const std::string& key, uint32_t index, const char* defaultValue) const {
        return GetStringAt(key.c_str(), index, defaultValue);
    }
    void GetStringArray(const std::string& key, std::vector<std::string>& values) const {
        GetStringArray(key.c_str(), values);
    }
    uint32_t GetArraySize(const std::string& key) const { return GetArraySize(key.c_str()); }

    /// The name digest of the key's string value ("" when absent), for comparing names as numbers.
    Md5Digest GetNameHash(const char* key) const;
    /// The resource named by the key's element at `index`, from the engine's base resource
    /// manager, with one more reference; null for an empty name or before the engine started.
    Resource* GetResource(const char* key, uint32_t index) const;

protected:
    /// Held by every operation of either form.
    CriticalSection& Lock() const { return lock_; }

private:
    const std::string* Find(const char* key) const;

    std::map<std::string, std::string, std::less<>> values_;
    mutable CriticalSection lock_;
};

/// Answers a resource name from a record with the named resource and one more reference.
using RecordResourceSource = Resource* (*)(const std::string& name);
/// Installed by the engine at start-up (its base resource manager) and cleared at teardown;
/// until then `LoadTable::GetResource` answers null.
void SetRecordResourceSource(RecordResourceSource source);

} // namespace GAME
