#include "platform/prefs/PrefStore.h"

#include <utility>

#include "platform/log/Log.h"
#include "platform/prefs/PrefDatabase.h"
#include "platform/prefs/PrefValues.h"

namespace tb {
namespace {

// Reads come from the map; each store also goes to the file when there is one, until the
// first write that fails: from then on the run keeps its values in memory only.
class MappedPrefStore final : public PrefStore {
public:
    explicit MappedPrefStore(std::unique_ptr<PrefDatabase> db, PrefValues values)
        : m_values(std::move(values)), m_db(std::move(db)) {}

    void SetInt(std::string_view key, std::int32_t value) override { Store(key, {PrefKind::Int, value, 0.0f}); }
    std::int32_t GetInt(std::string_view key, std::int32_t absent) const override {
        const PrefValue* v = Find(key);
        return v && v->kind == PrefKind::Int ? v->intValue : absent;
    }
    void SetFloat(std::string_view key, float value) override { Store(key, {PrefKind::Float, 0, value}); }
    float GetFloat(std::string_view key, float absent) const override {
        const PrefValue* v = Find(key);
        return v && v->kind == PrefKind::Float ? v->floatValue : absent;
    }
    bool HasKey(std::string_view key) const override { return Find(key) != nullptr; }
    PrefKind KindOf(std::string_view key) const override {
        const PrefValue* v = Find(key);
        return v ? v->kind : PrefKind::Absent;
    }
    bool Persistent() const override { return m_db != nullptr; }

private:
    const PrefValue* Find(std::string_view key) const {
        auto it = m_values.find(key);
        return it == m_values.end() ? nullptr : &it->second;
    }

    void Store(std::string_view key, const PrefValue& value) {
        auto it = m_values.find(key);
        if (it == m_values.end())
            it = m_values.emplace(std::string(key), value).first;
        else if (it->second.SameAs(value))
            return;  // already committed as it is
        else
            it->second = value;
        std::string error;
        if (!m_db || m_db->Write(key, value, error)) return;
        Log::Write("Cannot save settings to " + m_db->File().string() + " (" + error +
                   "); changes are kept in memory for this run only");
        m_db.reset();  // the file keeps what it had; it is never removed
    }

    PrefValues m_values;
    std::unique_ptr<PrefDatabase> m_db;
};

}  // namespace

std::unique_ptr<PrefStore> PrefStore::Open(const std::filesystem::path& dataDir) {
    PrefValues values;
    std::unique_ptr<PrefDatabase> db = PrefDatabase::Open(dataDir, values);
    return std::make_unique<MappedPrefStore>(std::move(db), std::move(values));
}

std::unique_ptr<PrefStore> PrefStore::InMemory() {
    return std::make_unique<MappedPrefStore>(nullptr, PrefValues{});
}

}  // namespace tb
