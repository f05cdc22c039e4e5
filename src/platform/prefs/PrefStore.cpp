#include "platform/prefs/PrefStore.h"

#include <chrono>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/prefs/Durable.h"
#include "platform/prefs/PrefDatabase.h"
#include "platform/prefs/PrefValues.h"

namespace tb {
namespace {

using Clock = std::chrono::steady_clock;

// Writes held back by a locked file are tried again this often, each try this briefly: the
// game must not stall every frame while another program holds the file.
constexpr std::chrono::seconds kHeldRetryPause{1};
constexpr std::chrono::milliseconds kHeldRetryBudget{50};

// Reads come from the map. Each store also goes to the file when there is one: at once, or
// with the rest of its transaction when the outermost scope ends. Changes a locked file held
// back are kept and go with the next commit (and a last try when the store closes); the
// first write the file refuses for good makes the run keep its values in memory only.
class MappedPrefStore final : public PrefStore {
public:
    explicit MappedPrefStore(std::unique_ptr<PrefDatabase> db, PrefValues values)
        : m_values(std::move(values)), m_db(std::move(db)) {}

    ~MappedPrefStore() override {
        if (!m_db || m_unsaved.empty()) return;
        Flush(PrefDatabase::kBusyBudget);
        if (m_db && !m_unsaved.empty())
            Log::Write("Could not save " + std::to_string(m_unsaved.size()) + " settings to " + m_db->File().string() +
                       ": another program still holds it locked");
    }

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

    void BeginTransaction() override { ++m_depth; }
    void EndTransaction() override {
        if (m_depth > 0 && --m_depth == 0) Commit();
    }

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
        if (!m_db) return;
        m_unsaved.emplace(key);
        if (m_depth == 0) Commit();
    }

    void Commit() {
        if (!m_db || m_unsaved.empty()) return;
        if (!m_held)
            Flush(PrefDatabase::kBusyBudget);
        else if (Clock::now() >= m_nextTry)
            Flush(kHeldRetryBudget);
    }

    // Every unsaved key in one transaction.
    void Flush(std::chrono::milliseconds budget) {
        std::vector<PrefDatabase::Entry> entries;
        entries.reserve(m_unsaved.size());
        for (const std::string& key : m_unsaved) entries.emplace_back(key, m_values.find(key)->second);
        std::string error;
        const std::string file = m_db->File().string();
        switch (m_db->Write(entries, budget, error)) {
            case PrefDatabase::WriteResult::Saved:
                KeepDurable(m_db->File());
                if (m_held)
                    Log::Write("Settings saved to " + file + " again (" + std::to_string(entries.size()) +
                               " changes had waited for it)");
                m_held = false;
                m_unsaved.clear();
                return;
            case PrefDatabase::WriteResult::Busy:
                if (!m_held)
                    Log::Write("Cannot save settings to " + file + " for now: another program has kept it locked for " +
                               std::to_string(PrefDatabase::kBusyBudget.count() / 1000) + " s (" + error +
                               "); the changes are kept and saved once it lets go");
                m_held = true;
                m_nextTry = Clock::now() + kHeldRetryPause;
                return;
            case PrefDatabase::WriteResult::Failed:
                Log::Write("Cannot save settings to " + file + " (" + error +
                           "); changes are kept in memory for this run only");
                m_db.reset();  // the file keeps what it had; it is never removed
                m_unsaved.clear();
                return;
        }
    }

    PrefValues m_values;
    std::unique_ptr<PrefDatabase> m_db;
    std::set<std::string, std::less<>> m_unsaved;  // in the map, not yet in the file
    int m_depth = 0;                               // open transaction scopes
    bool m_held = false;                           // the file was locked at the last commit
    Clock::time_point m_nextTry;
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
