#pragma once
// The preference store: a persistent map from exact, case-sensitive keys to 32-bit ints or
// floats. Every store is committed before it returns (inside a Prefs::Transaction, when the
// outermost scope ends), so a killed process loses nothing it was told was stored. A key holds
// one type; reading it as the other type reads the default.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tb {

enum class PrefKind { Absent, Int, Float };

class PrefStore {
public:
    virtual ~PrefStore() = default;

    // Opens (or creates) dataDir/prefs.db. A damaged or foreign file is moved aside with one
    // log line and the store starts fresh; a directory that cannot be written gives a store
    // that keeps values in memory for the run. Never throws.
    static std::unique_ptr<PrefStore> Open(const std::filesystem::path& dataDir);
    // A store that lives for the run only (tests, benchmarks).
    static std::unique_ptr<PrefStore> InMemory();

    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual std::int32_t GetInt(std::string_view key, std::int32_t absent = 0) const = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual float GetFloat(std::string_view key, float absent = 0.0f) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual PrefKind KindOf(std::string_view key) const = 0;
    // False once a write could not reach the disk (values are then kept for the run only). A
    // file another program keeps locked only holds writes back: they follow once it lets go.
    virtual bool Persistent() const = 0;

    // Stores between these are committed together at the outermost end; use Prefs::Transaction.
    virtual void BeginTransaction() = 0;
    virtual void EndTransaction() = 0;
};

// The store the running game uses; game code calls these, never a PrefStore directly.
class Prefs {
public:
    // One game operation: every store made while a scope is alive reaches the file in ONE
    // commit when the outermost scope ends, so a process killed at any point has stored all
    // of them or none. Reads see the stores at once; nested scopes join the outermost. A scope
    // left by an exception commits what was stored so far, exactly as without a scope: the
    // game goes on after a failed callback with those values, and the file must match them.
    class Transaction {
    public:
        Transaction();  // on the attached store; with none attached there is nothing to join
        explicit Transaction(PrefStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        PrefStore* m_store;
    };

    static void Use(PrefStore* store);  // not owned; nullptr detaches
    static PrefStore& Store();          // throws when no store is attached

    static void SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
    static std::int32_t GetInt(std::string_view key, std::int32_t absent = 0) { return Store().GetInt(key, absent); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static float GetFloat(std::string_view key, float absent = 0.0f) { return Store().GetFloat(key, absent); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    // Stores the value plus `delta`, held at the 32-bit limits: a balance near the top never
    // wraps round to a debt.
    static void AddInt(std::string_view key, std::int32_t delta) {
        const std::int64_t sum = std::int64_t{GetInt(key)} + delta;
        SetInt(key, static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
    }
};

}  // namespace tb
