/*
 * Stores a heightfield's triangle edge table in a file and reads it back, so that it need not be
 * worked out again. Writing lays out the entries first, because the header carries their count and
 * checksum, then passes both to ReplaceFile. Reading goes the other way and builds the table only
 * after the header, the size and the checksum all agree. FieldHash ties a file to the exact field,
 * both in its name and in its header. The file uses the machine's own byte order.
 */
#include "platform/physics/detail/EdgeInfoFile.h"

#include <array>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "platform/files/ReplaceFile.h"

namespace tb::detail {

namespace {

constexpr std::array<char, 4> kMagic{'T', 'B', 'E', 'I'};
// Raise this when the layout or the hash changes: Check then refuses older files and their tables
// are made again.
constexpr std::uint32_t kFormat = 1;

// Eight bytes at a time: a level's table is megabytes, and a byte-wise hash would cost a good
// part of what reading it saves.
struct Hasher {
    std::uint64_t h = 14695981039346656037ull;
    // The result depends on how the bytes are split between calls: 12 bytes go in as one word and
    // four single bytes, so adding 12 and then 4 differs from adding 16 at once.
    void Add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; n -= 8, p += 8) {
            std::uint64_t word;
            // Copied rather than cast, since the data need not be aligned for a 64-bit read.
            std::memcpy(&word, p, 8);
            h = (h ^ word) * 1099511628211ull;
            // Multiplying carries changes only towards the higher bits; the shift brings them back
            // down to the low ones.
            h ^= h >> 29;
        }
        for (; n > 0; --n, ++p) h = (h ^ *p) * 1099511628211ull;
    }
};

// The defaults describe the running build, so the writer fills in only the field's own values, and
// the reader overwrites them all.
struct Header {
    std::array<char, 4> magic = kMagic;
    std::uint32_t format = kFormat;
    std::uint32_t bullet = BT_BULLET_VERSION;
    std::uint32_t scalarSize = sizeof(btScalar);
    std::int32_t width = 0, depth = 0;
    float spacingX = 0, spacingZ = 0, minHeight = 0, maxHeight = 0;
    std::uint64_t field = 0;
    std::uint64_t entries = 0;
    std::uint64_t checksum = 0;
};

// One entry as stored: the triangle's key and Bullet's record of it.
constexpr std::size_t kEntryBytes = sizeof(std::int32_t) + sizeof(std::int32_t) + 3 * sizeof(btScalar);

// Fields one after another in a fixed order, whatever the compiler's padding.
class Writer {
public:
    // Copies the raw bytes of the value, so T must be trivially copyable and hold no pointers.
    template <typename T>
    void Put(const T& v) {
        const auto* p = reinterpret_cast<const char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    std::vector<char> bytes;
};

class Reader {
public:
    Reader(const char* data, std::size_t size) : m_p(data), m_end(data + size) {}
    template <typename T>
    bool Get(T& v) {
        // Compares what is left instead of moving the pointer past the end. On failure neither the
        // value nor the position changes.
        if (static_cast<std::size_t>(m_end - m_p) < sizeof(T)) return false;
        std::memcpy(&v, m_p, sizeof(T));
        m_p += sizeof(T);
        return true;
    }
    const char* at() const { return m_p; }
    std::size_t left() const { return static_cast<std::size_t>(m_end - m_p); }

private:
    const char* m_p;
    const char* m_end;
};

// The order here is the file layout and must match GetHeader field for field; change both
// together, along with kFormat.
void PutHeader(Writer& w, const Header& h) {
    w.Put(h.magic);
    w.Put(h.format);
    w.Put(h.bullet);
    w.Put(h.scalarSize);
    w.Put(h.width);
    w.Put(h.depth);
    w.Put(h.spacingX);
    w.Put(h.spacingZ);
    w.Put(h.minHeight);
    w.Put(h.maxHeight);
    w.Put(h.field);
    w.Put(h.entries);
    w.Put(h.checksum);
}

bool GetHeader(Reader& r, Header& h) {
    return r.Get(h.magic) && r.Get(h.format) && r.Get(h.bullet) && r.Get(h.scalarSize) && r.Get(h.width) &&
           r.Get(h.depth) && r.Get(h.spacingX) && r.Get(h.spacingZ) && r.Get(h.minHeight) && r.Get(h.maxHeight) &&
           r.Get(h.field) && r.Get(h.entries) && r.Get(h.checksum);
}

// Why the header cannot stand for the table of `hf`; empty when it can.
std::string Check(const Header& h, const HeightfieldShape& hf, std::uint64_t field) {
    if (h.magic != kMagic) return "not an edge data file";
    if (h.format != kFormat) return fmt::format("format {}, expected {}", h.format, kFormat);
    if (h.bullet != BT_BULLET_VERSION || h.scalarSize != sizeof(btScalar)) {
        return fmt::format("made by Bullet {} with {}-byte numbers, this is {} with {}", h.bullet, h.scalarSize,
                           BT_BULLET_VERSION, sizeof(btScalar));
    }
    // Exact float comparison is right here, because the values were stored bit for bit.
    if (h.width != hf.width || h.depth != hf.depth || h.spacingX != hf.spacing.x || h.spacingZ != hf.spacing.y ||
        h.minHeight != hf.minHeight || h.maxHeight != hf.maxHeight || h.field != field) {
        return fmt::format("holds another field ({} x {} samples)", h.width, h.depth);
    }
    return {};
}

}  // namespace

// Adds the members one by one so that neither padding nor the address in heights gets in; the
// samples themselves are hashed instead.
std::uint64_t FieldHash(const HeightfieldShape& hf) {
    Hasher h;
    h.Add(&hf.width, sizeof hf.width);
    h.Add(&hf.depth, sizeof hf.depth);
    h.Add(&hf.spacing, sizeof hf.spacing);
    h.Add(&hf.minHeight, sizeof hf.minHeight);
    h.Add(&hf.maxHeight, sizeof hf.maxHeight);
    if (hf.heights && hf.width > 0 && hf.depth > 0)
        h.Add(hf.heights, sizeof(float) * static_cast<std::size_t>(hf.width) * static_cast<std::size_t>(hf.depth));
    return h.h;
}

std::filesystem::path EdgeInfoFile(const std::filesystem::path& dir, std::uint64_t field) {
    // Padded to 16 hex digits: field 255 gives edges-00000000000000ff.bin.
    return dir / fmt::format("edges-{:016x}.bin", field);
}

// Null with an empty reason means there was no file to open; null with a reason means the file was
// refused, which the caller logs.
std::shared_ptr<btTriangleInfoMap> ReadEdgeInfo(const std::filesystem::path& path, const HeightfieldShape& hf,
                                                std::uint64_t field, std::string& reason) {
    reason.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;  // nothing kept yet
    std::error_code ec;
    const std::uintmax_t length = std::filesystem::file_size(path, ec);
    std::vector<char> bytes(ec ? 0 : static_cast<std::size_t>(length));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (ec || in.bad() || static_cast<std::size_t>(in.gcount()) != bytes.size()) {
        reason = "it cannot be read";
        return nullptr;
    }
    Reader r(bytes.data(), bytes.size());
    Header h;
    if (!GetHeader(r, h)) {
        reason = "its header is cut short";
        return nullptr;
    }
    reason = Check(h, hf, field);
    if (!reason.empty()) return nullptr;
    // Dividing avoids the overflow that a huge count times the entry size could cause. With 4-byte
    // numbers an entry takes 20 bytes, so 50 bytes left allow 2 entries, and the next test refuses
    // the 10 left over.
    if (h.entries > r.left() / kEntryBytes) {
        reason = fmt::format("its {} entries are cut short", h.entries);
        return nullptr;
    }
    if (r.left() != h.entries * kEntryBytes) {
        reason = "it runs on past its entries";
        return nullptr;
    }
    Hasher sum;
    // Covers the entries only; the header is held to account by Check and the size tests.
    sum.Add(r.at(), r.left());
    if (sum.h != h.checksum) {
        reason = "its checksum does not match its entries";
        return nullptr;
    }
    auto edges = std::make_shared<SizedEdgeTable>(static_cast<std::int64_t>(h.entries));
    for (std::uint64_t i = 0; i < h.entries; ++i) {
        std::int32_t key = 0;
        btTriangleInfo info;
        // The results can go unchecked because the size test proved that every entry is complete.
        // The order must match WriteEdgeInfo.
        r.Get(key);
        r.Get(info.m_flags);
        r.Get(info.m_edgeV0V1Angle);
        r.Get(info.m_edgeV1V2Angle);
        r.Get(info.m_edgeV2V0Angle);
        edges->insert(btHashInt(key), info);
    }
    // Inserting a key again replaces its value instead of adding one, so a repeated key shows up
    // as a smaller table.
    if (static_cast<std::uint64_t>(edges->size()) != h.entries) {
        reason = "it names a triangle twice";
        return nullptr;
    }
    return edges;
}

bool WriteEdgeInfo(const std::filesystem::path& path, const HeightfieldShape& hf, std::uint64_t field,
                   const btTriangleInfoMap& edges, std::string& error) {
    Writer body;
    body.bytes.reserve(static_cast<std::size_t>(edges.size()) * kEntryBytes);
    // Goes by the table's own index order, so reading the file inserts the entries in that same
    // order.
    for (int i = 0; i < edges.size(); ++i) {
        const btTriangleInfo& info = *edges.getAtIndex(i);
        body.Put(static_cast<std::int32_t>(edges.getKeyAtIndex(i).getUid1()));
        body.Put(static_cast<std::int32_t>(info.m_flags));
        body.Put(info.m_edgeV0V1Angle);
        body.Put(info.m_edgeV1V2Angle);
        body.Put(info.m_edgeV2V0Angle);
    }
    Header h;
    h.width = hf.width;
    h.depth = hf.depth;
    h.spacingX = hf.spacing.x;
    h.spacingZ = hf.spacing.y;
    h.minHeight = hf.minHeight;
    h.maxHeight = hf.maxHeight;
    h.field = field;
    h.entries = static_cast<std::uint64_t>(edges.size());
    Hasher sum;
    sum.Add(body.bytes.data(), body.bytes.size());
    h.checksum = sum.h;
    Writer head;
    PutHeader(head, h);

    // The views point into head and body, which must outlive this call.
    return ReplaceFile(path,
                       {std::string_view(head.bytes.data(), head.bytes.size()),
                        std::string_view(body.bytes.data(), body.bytes.size())},
                       error);
}

}  // namespace tb::detail
