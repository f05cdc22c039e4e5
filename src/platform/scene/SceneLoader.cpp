/*
 * Turns scene JSON into a tree of game objects in two stages. Building parses the file, expands
 * templates and includes, creates objects and components and sets plain field values; fields that
 * refer to other objects are only recorded as pending. Linking resolves those once the tree
 * exists, so a reference may point forwards. Both stages read JSON nodes owned by the scene's
 * shared source, which therefore has to outlive the pending list. Inactive objects may keep their
 * children as parsed data, which later goes through the same two stages on its own. Failures
 * travel as exceptions inside and leave as an error string.
 */
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace tb {

namespace fs = std::filesystem;

// A reference field met while building and filled in by LinkPending. The node points into a parsed
// document of the scene's source, and the text for an error is made at build time, while the
// loader still knows the object around the value.
struct BuiltScene::Pending {
    Ref<Component> component;
    const FieldInfo* field = nullptr;
    const Json* node = nullptr;
    std::string where;  // "file:line:col: object /A, component T, field F"
};

// A scene's parsed files and what it has built so far, shared with the deferred children
// that still have to be built from them.
struct SceneSource {
    // Held by pointer so that a node's address stays the same as the list grows: positions,
    // templates and pending fields all refer to nodes by address.
    std::vector<std::unique_ptr<Json>> documents;  // files and template copies
    PositionTable positions;
    // Deferred lists, copied out of their files, and the files that define templates: all that
    // deferred children need once the scene is linked.
    std::vector<std::unique_ptr<Json>> deferredLists;
    std::vector<const Json*> templateFiles;
    // Counted over the whole scene, deferred children too, for the limits.
    std::size_t objects = 0, includes = 0, copiedValues = 0, copiedChars = 0;

    // Lets go of what no deferred list needs, as a scene without them lets go of everything.
    void KeepForDeferred() {
        // Moves the owners, not the nodes, so the template pointers held by deferred lists stay
        // valid. Positions are copied for the kept files and lists alone, before the old table is
        // replaced. Nodes in dropped documents must have no reader left, which is why Link runs
        // this only after its pending fields are done.
        std::vector<std::unique_ptr<Json>> files;
        for (auto& doc : documents)
            if (std::find(templateFiles.begin(), templateFiles.end(), doc.get()) != templateFiles.end())
                files.push_back(std::move(doc));
        PositionTable kept;
        for (const auto& doc : files) kept.CopyFrom(positions, *doc);
        for (const auto& list : deferredLists) kept.CopyFrom(positions, *list);
        documents = std::move(files);
        positions = std::move(kept);
        templateFiles.clear();
    }
};

// Defined here, where Pending and SceneSource are complete, because destroying a unique_ptr needs
// the full type of what it owns.
BuiltScene::BuiltScene() : source(std::make_shared<SceneSource>()) {}
BuiltScene::~BuiltScene() = default;
BuiltScene::BuiltScene(BuiltScene&&) noexcept = default;
BuiltScene& BuiltScene::operator=(BuiltScene&&) noexcept = default;

namespace {

// Carries a message ready to show, in most places with the position already in front. A
// FieldTypeError, by contrast, knows no position and is caught and wrapped where the node is at
// hand.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole of a scene file, the scene's own as much as an included one.
std::string ReadSceneFile(const fs::path& file, const std::string& label) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(fmt::format("{}: cannot read the file", label));
    std::error_code sizeError;
    const auto size = fs::file_size(file, sizeError);
    if (!sizeError && size > kMaxSceneFileBytes)
        throw LoadError(fmt::format("{}: the file is {} bytes, more than the {} a scene file may hold", label, size,
                                    kMaxSceneFileBytes));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "a value";
    }
}

// Never returning lets a caller use this as the last statement of a case without a break or
// return, as the Quat case does.
[[noreturn]] void Expected(const char* what, const Json& j) {
    throw FieldTypeError(fmt::format("expected {}, got {}", what, JsonKind(j)));
}

float Number(const Json& j) {
    if (!j.is_number()) Expected("a number", j);
    const double d = j.get<double>();
    // The limit sits just under the largest float, about 3.4028e38, so the cast below cannot
    // overflow to infinity.
    if (!std::isfinite(d) || std::abs(d) > 3.4e38) throw FieldTypeError("number out of range for a float");
    return static_cast<float>(d);
}

glm::vec3 Vec3(const Json& j) {
    if (!j.is_array() || j.size() != 3) Expected("an array of three numbers", j);
    return {Number(j[0]), Number(j[1]), Number(j[2])};
}

Color ColorOf(const Json& j) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Seven characters are #rrggbb; nine add alpha, which is otherwise 1. Each pair of hex
        // digits is divided by 255, so "#ff8000" gives 1, about 0.502 and 0.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto byte = [&](std::size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
            return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        }
        throw FieldTypeError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) Expected("a colour [r, g, b] or [r, g, b, a]", j);
    return {Number(j[0]), Number(j[1]), Number(j[2]), j.size() == 4 ? Number(j[3]) : 1.0f};
}

Value PlainValue(const Json& j, FieldKind kind);

// Elements are converted one by one by their kind alone, so a single bad element fails the entire
// array, and an element kind that holds references ends in the error of the default case below.
Value PlainValue(const Json& j, const FieldType& type) {
    if (type.kind != FieldKind::Array) return PlainValue(j, type.kind);
    if (!j.is_array()) Expected("an array", j);
    ValueArray items;
    for (const Json& e : j) items.push_back(PlainValue(e, type.element));
    return Value::Array(std::move(items));
}

Value PlainValue(const Json& j, FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) Expected("true or false", j);
            return Value(j.get<bool>());
        case FieldKind::Int: {
            if (!j.is_number_integer()) Expected("an integer", j);
            // The unsigned and signed forms are tested apart. Read as signed, a huge unsigned
            // value such as 18446744073709551615 would turn into -1 and pass the range test.
            // 2147483647 is kept and 2147483648 refused.
            if (j.is_number_unsigned()
                    ? j.get<std::uint64_t>() > 2147483647u
                    : (j.get<std::int64_t>() < -2147483648LL || j.get<std::int64_t>() > 2147483647LL))
                throw FieldTypeError("integer out of range");
            return Value(j.get<int>());
        }
        case FieldKind::Float:
            if (!j.is_number()) Expected("a number", j);
            // Checked as a double before narrowing, since a value like 1e39 no longer fits once it
            // is a float.
            if (!std::isfinite(j.get<double>()) || std::abs(j.get<double>()) > 3.4e38)
                throw FieldTypeError("number out of range for a float");
            return Value(j.get<float>());
        case FieldKind::Double:
            if (!j.is_number()) Expected("a number", j);
            if (!std::isfinite(j.get<double>())) throw FieldTypeError("number out of range");
            return Value(j.get<double>());
        case FieldKind::String:
            if (!j.is_string()) Expected("a string", j);
            return Value(j.get<std::string>());
        case FieldKind::Vec3:
            return Value(Vec3(j));
        case FieldKind::Quat:
            // The file lists x, y, z, w while glm's constructor takes w first, hence index 3
            // leading. The result is normalized, so [0, 0, 0, 2] reads as the identity rotation.
            if (j.is_array() && j.size() == 4)
                return Value(glm::normalize(glm::quat(Number(j[3]), Number(j[0]), Number(j[1]), Number(j[2]))));
            if (j.is_array() && j.size() == 3) return Value(EulerToQuat(Vec3(j)));
            Expected("Euler angles [x, y, z] or a quaternion [x, y, z, w]", j);
        case FieldKind::Color:
            return Value(ColorOf(j));
        case FieldKind::LayerMask: {
            // A bare integer is the mask itself, while an array lists layer numbers: 5 and [0, 2]
            // both select layers 0 and 2.
            if (j.is_number_integer()) return Value(LayerMask{j.get<std::uint32_t>()});
            if (!j.is_array()) Expected("a list of layers", j);
            LayerMask m;
            for (const Json& l : j) {
                // Read wide: a huge layer number cut down to an int could land in 0 to 31.
                if (!l.is_number_integer() || l.get<std::int64_t>() < 0 || l.get<std::int64_t>() > 31)
                    throw FieldTypeError("layers are integers from 0 to 31");
                m.bits |= 1u << l.get<int>();
            }
            return Value(m);
        }
        default:
            throw FieldTypeError("this field holds references");
    }
}

class Loader;

// Children of one object, kept as parsed data with what the loader knew where it met them.
struct DeferredList final : DeferredChildren {
    // Shares ownership of the parsed data: after Link lets go of its own share, the waiting lists
    // are what keep the templates, positions and limit counters alive.
    std::shared_ptr<SceneSource> source;
    const Json* list = nullptr;
    SceneBuildOptions options;
    std::map<std::string, const Json*> templates;  // those defined before the list, as a build at load sees
    // The loader's stacks as they stood at the list, so that relative includes, cycle checks and
    // the nesting limit act as if the build had never paused.
    std::vector<fs::path> files, openFiles;
    std::vector<std::string> building;
    int nesting = 0;
    std::string label;
    fs::path root;

    std::string Build(GameObject& owner, World& world) override;
};

class Loader {
public:
    // Keeps references to both arguments, so they must outlive the loader.
    Loader(BuiltScene& out, const SceneBuildOptions& options) : m_out(out), m_src(*out.source), m_options(options) {}
    // Carries on where the load met `from`.
    Loader(BuiltScene& out, const DeferredList& from)
        : m_out(out),
          m_src(*out.source),
          m_options(from.options),
          m_templates(from.templates),
          m_building(from.building),
          m_nesting(from.nesting),
          m_files(from.files),
          m_openFiles(from.openFiles),
          m_root(from.root),
          m_context(from.list),
          m_resumed(true) {}

    // The top entries get the owner as parent and deeper ones their own parent, so the output's
    // scene, which a deferred build leaves unset, is not touched.
    void BuildDeferred(const DeferredList& from, GameObject& owner) { BuildList(*from.list, &owner, from.label); }

    void LoadTopLevel(const std::string& text, const std::string& label, const fs::path& file) {
        const Json& doc = Parse(text, label);
        // An estimate for the progress figure only: it covers this file, its template definitions
        // too, but not the files it includes. It is at least 1 because BuildObject divides by it.
        m_total = std::max<std::size_t>(1, CountObjects(doc));
        BuildDocument(doc, nullptr, label, file, fs::weakly_canonical(file));
    }

    // A file included many times is read and parsed once.
    const Json& ParseFile(const fs::path& file, const std::string& label) {
        // The cache belongs to this loader alone, so a deferred build parses the files it includes
        // again.
        if (auto known = m_parsed.find(file); known != m_parsed.end()) return *known->second;
        const Json& doc = ReadAndParse(file, label);
        m_parsed[file] = &doc;
        return doc;
    }

private:
    const Json& ReadAndParse(const fs::path& file, const std::string& label) {
        return Parse(ReadSceneFile(file, label), label);
    }

    const Json& Parse(const std::string& text, const std::string& label) {
        std::string error;
        std::unique_ptr<Json> doc = ParseJsonWithPositions(text, label, m_src.positions, error);
        if (!doc) throw LoadError(error);
        m_src.documents.push_back(std::move(doc));
        return *m_src.documents.back();
    }

    // Counts the JSON objects at any depth that have a name or template key, leaving out the
    // children of a deferring object unless they are built now. {"name": "A", "children":
    // [{"name": "B"}, {"template": "T"}]} counts 3, or 1 when A also has "deferChildren": true.
    std::size_t CountObjects(const Json& j) const {
        std::size_t n = 0;
        if (j.is_object()) {
            if (j.contains("name") || j.contains("template")) ++n;
            const auto flag = j.find("deferChildren");
            const bool deferred =
                !m_options.buildDeferred && flag != j.end() && flag->is_boolean() && flag->get<bool>();
            for (const auto& [k, v] : j.items())
                if (!deferred || k != "children") n += CountObjects(v);
        } else if (j.is_array()) {
            for (const Json& e : j) n += CountObjects(e);
        }
        return n;
    }

    // A value without a position of its own (a template's copy) is named by the object around it.
    std::string Where(const Json& node) const {
        if (auto p = m_src.positions.Find(&node)) return p->ToString();
        if (m_context)
            if (auto p = m_src.positions.Find(m_context)) return p->ToString();
        return {};
    }

    [[noreturn]] void Fail(const Json& node, const std::string& what) const {
        throw LoadError(fmt::format("{}: {}", Where(node), what));
    }

    // `resolved` is `file` made canonical, for the include-cycle check.
    void BuildDocument(const Json& doc, GameObject* parent, const std::string& label, const fs::path& file,
                       const fs::path& resolved) {
        if (!doc.is_object()) Fail(doc, "a scene file holds an object with \"objects\" (and \"templates\")");
        for (const auto& [key, value] : doc.items())
            if (key != "objects" && key != "templates") Fail(value, fmt::format("unknown key \"{}\"", key));
        // Templates are registered before the objects are built, so an object may use one from its
        // own file or from a file already opened, but not from one included later.
        if (auto t = doc.find("templates"); t != doc.end()) {
            if (!t->is_object()) Fail(*t, "\"templates\" maps names to objects");
            for (const auto& [name, entry] : t->items()) {
                // Names live in one table for the whole load and outlast the file that defines
                // them, so a second include of a file that defines templates ends here too.
                if (m_templates.count(name)) Fail(entry, fmt::format("template \"{}\" is defined twice", name));
                m_templates[name] = &entry;
            }
            m_src.templateFiles.push_back(&doc);
        }
        // Include takes the last of m_files as the base for relative paths and searches all of
        // m_openFiles for cycles. A failure skips the pops below, but it also ends the load that
        // uses these stacks.
        m_files.push_back(file);
        m_openFiles.push_back(resolved);
        if (auto o = doc.find("objects"); o != doc.end()) BuildList(*o, parent, label);
        m_openFiles.pop_back();
        m_files.pop_back();
    }

    void BuildList(const Json& list, GameObject* parent, const std::string& context) {
        if (!list.is_array()) Fail(list, "expected an array of objects");
        for (const Json& entry : list) BuildEntry(entry, parent, context);
    }

    void BuildEntry(const Json& entry, GameObject* parent, const std::string& context) {
        if (!entry.is_object()) Fail(entry, "expected an object");
        if (auto inc = entry.find("include"); inc != entry.end()) {
            if (entry.size() != 1) Fail(entry, "an include entry holds only \"include\"");
            Include(*inc, parent);
        } else if (entry.contains("template")) {
            // A template met again inside its own objects would never end.
            const std::string name = entry["template"].is_string() ? entry["template"].get<std::string>() : "";
            if (std::find(m_building.begin(), m_building.end(), name) != m_building.end()) {
                std::string chain;
                for (const std::string& t : m_building) chain += t + " > ";
                Fail(entry["template"], fmt::format("template \"{}\" contains itself: {}{}", name, chain, name));
            }
            const Json& expanded = Expand(entry);
            // Only the name written in the entry is pushed, not the further links its chain ran
            // through. If such a link uses itself among its own objects, that is caught one level
            // further down.
            m_building.push_back(name);
            BuildObject(expanded, parent, context);
            m_building.pop_back();
        } else {
            BuildObject(entry, parent, context);
        }
    }

    void Include(const Json& node, GameObject* parent) {
        if (!node.is_string()) Fail(node, "\"include\" names a file");
        // Files that hold no objects but include the next twice add no objects to count.
        if (++m_src.includes > kMaxSceneIncludes)
            Fail(node,
                 fmt::format("the scene includes more than {} files (includes that multiply?)", kMaxSceneIncludes));
        const std::string rel = node.get<std::string>();
        // The reference stays good through the nested builds below, which may add more entries: a
        // std::map does not move its elements.
        const ResolvedInclude& inc = Resolve(m_files.back().parent_path(), rel);
        if (inc.leavesRoot) Fail(node, fmt::format("include \"{}\" leaves the scenes folder", rel));
        // Both sides are canonical paths, so "a/../x.json" and "x.json" count as the same file.
        for (const fs::path& open : m_openFiles)
            if (open == inc.target) Fail(node, fmt::format("include \"{}\" includes itself", rel));
        CheckNesting(node);
        const Json& doc = ParseFile(inc.target, inc.label);
        ++m_nesting;
        BuildDocument(doc, parent, inc.label, inc.target, inc.target);
        --m_nesting;
    }

    struct ResolvedInclude {
        fs::path target;
        std::string label;
        bool leavesRoot = false;
    };

    // Resolving asks the file system several times; a file included from many places (a
    // diamond of includes) would pay that for every one of its thousands of uses.
    const ResolvedInclude& Resolve(const fs::path& base, const std::string& rel) {
        auto key = std::make_pair(base, rel);
        if (auto known = m_includes.find(key); known != m_includes.end()) return known->second;
        ResolvedInclude inc;
        inc.target = fs::weakly_canonical(base / rel);
        if (m_options.root.empty())
            m_root = fs::weakly_canonical(base);  // each file's own folder
        else if (m_root.empty())
            m_root = fs::weakly_canonical(m_options.root);
        // Walks both paths name by name: the target is inside only when the root runs out first.
        // With root /s/maps, /s/maps/a.json is inside, while /s/maps2/a.json differs at "maps2"
        // and is not, though the text starts the same.
        auto [rootEnd, ignored] = std::mismatch(m_root.begin(), m_root.end(), inc.target.begin(), inc.target.end());
        // Absolute paths are refused even if they point inside. The verdict is recorded, not
        // thrown, as only the caller has the node to name in the error.
        inc.leavesRoot = fs::path(rel).is_absolute() || rootEnd != m_root.end();
        if (!inc.leavesRoot) inc.label = fs::relative(inc.target, m_root).generic_string();
        return m_includes.emplace(std::move(key), std::move(inc)).first->second;
    }

    // A template may itself be an instance of another: the chain expands link by link (not
    // deeper down the stack, as a chain may be as long as the file), and must not come back.
    const Json& Expand(const Json& instance) {
        std::set<std::string> chain;
        const Json* current = &instance;
        // ExpandOnce drops the instance's template key, so one still present came from the
        // template's body and leads to the next link. With "car" built on "vehicle", an entry
        // first becomes car's body under its own keys, then vehicle's body with all of those laid
        // over it, and the loop ends.
        while (current->contains("template")) {
            const Json& nameNode = (*current)["template"];
            if (!nameNode.is_string()) Fail(nameNode, "\"template\" names a template");
            const std::string name = nameNode.get<std::string>();
            auto found = m_templates.find(name);
            if (found == m_templates.end()) Fail(nameNode, fmt::format("unknown template \"{}\"", name));
            if (!chain.insert(name).second) Fail(nameNode, fmt::format("template \"{}\" contains itself", name));
            current = &ExpandOnce(*current, *found->second, nameNode);
        }
        return *current;
    }

    const Json& ExpandOnce(const Json& instance, const Json& body, const Json& nameNode) {
        const Json* args = nullptr;
        if (auto a = instance.find("args"); a != instance.end()) {
            if (!a->is_object()) Fail(*a, "\"args\" maps names to values");
            args = &*a;
        }
        // Arguments are filled in only in the template's body; the instance's own keys are copied
        // as they stand further down.
        auto expanded = std::make_unique<Json>(Substitute(body, args, nameNode, 1));
        if (!expanded->is_object())
            Fail(nameNode, fmt::format("template \"{}\" is not an object", nameNode.get<std::string>()));
        // Has to come before the index below: it may add an "args" key, and that growth could move
        // the keys the index refers to.
        if (args && expanded->contains("template")) PassOnArgs(*args, *expanded, nameNode);
        // The instance's own keys replace the template's. An object finds a key by looking at
        // each in turn, so the template's keys are indexed once rather than searched per key.
        Json::object_t& object = expanded->get_ref<Json::object_t&>();
        object.reserve(object.size() + instance.size());  // keeps the indexed keys in place
        std::unordered_map<std::string_view, std::size_t> index;
        for (std::size_t i = 0; i < object.size(); ++i) index.emplace(object.begin()[i].first, i);
        // Remembers where each instance value landed so that its position can be mirrored after
        // the body's; the reserve above keeps these pointers valid too.
        std::vector<std::pair<const Json*, Json*>> placed;
        for (const auto& [key, value] : instance.items()) {
            if (key == "template" || key == "args") continue;
            ChargeCopy(value, 2, nameNode);
            Json* slot = nullptr;
            if (auto at = index.find(key); at != index.end()) {
                slot = &object.begin()[at->second].second;
                *slot = value;
            } else {
                slot = &object.emplace_back(key, value).second;
            }
            placed.emplace_back(&value, slot);
        }
        // Positions are looked up by node address, so they are recorded on the final nodes. Moving
        // the unique_ptr afterwards leaves the Json itself where it is.
        m_src.positions.Mirror(body, *expanded);
        for (const auto& [from, to] : placed) m_src.positions.Mirror(*from, *to);
        m_src.documents.push_back(std::move(expanded));
        return *m_src.documents.back();
    }

    // A template that is an instance of another passes on the arguments it does not set
    // itself: a vehicle's definition sets its figures, the scene that places it names it.
    void PassOnArgs(const Json& args, Json& link, const Json& nameNode) {
        // The lookup creates a null entry when the link has no arguments, and an explicit null is
        // treated the same.
        Json& own = link["args"];
        if (own.is_null()) own = Json::object();
        if (!own.is_object()) Fail(nameNode, "\"args\" maps names to values");
        for (const auto& [key, value] : args.items()) {
            // The link's own value wins: when speed 3 and n "a" are passed to a link that sets
            // speed to 5, it ends up with speed 5 and n "a".
            if (own.contains(key)) continue;
            ChargeCopy(value, 2, nameNode);
            own[key] = value;
        }
    }

    // `depth` is where the copy of `node` sits in the expanded object, which starts at 1.
    Json Substitute(const Json& node, const Json* args, const Json& site, int depth) {
        if (node.is_string()) {
            const std::string& s = node.get_ref<const std::string&>();
            if (s.find("${") == std::string::npos) {
                ChargeCopy(node, depth, site);
                return node;
            }
            ChargeValues(1, site);
            std::string out;
            auto append = [&](const std::string& piece) {
                ChargeChars(piece.size(), site);
                out += piece;
            };
            std::size_t i = 0;
            while (i < s.size()) {
                std::size_t open = s.find("${", i);
                if (open == std::string::npos) {
                    append(s.substr(i));
                    break;
                }
                std::size_t close = s.find('}', open);
                if (close == std::string::npos) Fail(site, fmt::format("unclosed \"${{\" in \"{}\"", s));
                const std::string key = s.substr(open + 2, close - open - 2);
                if (!args || !args->contains(key))
                    Fail(site, fmt::format("template argument \"{}\" is not given", key));
                const Json& arg = (*args)[key];
                // Only a string that is nothing but one placeholder keeps the type: with n = 3,
                // "${n}" gives the number 3, while "car${n}" and "${n}${n}" give the strings
                // "car3" and "33".
                if (open == 0 && close == s.size() - 1) {  // "${n}" takes the argument's own type
                    ChargeCopy(arg, depth, site);
                    return arg;
                }
                append(s.substr(i, open - i));
                // dump() would wrap a string in quotes, so strings are taken as they are and other
                // values go in as their JSON text.
                append(arg.is_string() ? arg.get<std::string>() : arg.dump());
                i = close + 1;
            }
            return Json(out);
        }
        if (node.is_structured()) CheckDepth(depth, site);
        ChargeValues(1, site);
        if (node.is_object()) {
            // The keys are already unique: appended, not looked up one by one.
            Json out = Json::object();
            Json::object_t& object = out.get_ref<Json::object_t&>();
            object.reserve(node.size());
            for (const auto& [k, v] : node.items()) {
                ChargeChars(k.size(), site);
                object.emplace_back(k, Substitute(v, args, site, depth + 1));
            }
            return out;
        }
        if (node.is_array()) {
            Json out = Json::array();
            for (const Json& v : node) out.push_back(Substitute(v, args, site, depth + 1));
            return out;
        }
        return node;
    }

    // Template copies are metered as they are made: the limits must stop a copy that would
    // not fit in memory before it is complete.
    void ChargeValues(std::size_t n, const Json& site) {
        m_src.copiedValues += n;
        if (m_src.copiedValues > kMaxTemplateValues)
            Fail(site,
                 fmt::format("the templates copy more than {} values (templates that multiply?)", kMaxTemplateValues));
    }
    void ChargeChars(std::size_t n, const Json& site) {
        m_src.copiedChars += n;
        if (m_src.copiedChars > kMaxTemplateChars)
            Fail(site, fmt::format("the templates' strings grow past {} characters (arguments that multiply?)",
                                   kMaxTemplateChars));
    }
    // An argument pasted into a template sits deeper than it did, and may be pasted deeper
    // again by the next template: the copy keeps within the nesting a file may have.
    void CheckDepth(int depth, const Json& site) const {
        if (depth > kMaxJsonDepth)
            Fail(site, fmt::format("template arguments nest deeper than {} levels", kMaxJsonDepth));
    }
    // For a whole copy of `value` placed at `depth`.
    void ChargeCopy(const Json& value, int depth, const Json& site) {
        ChargeValues(1, site);
        if (value.is_string()) {
            ChargeChars(value.get_ref<const std::string&>().size(), site);
        } else if (value.is_object()) {
            CheckDepth(depth, site);
            for (const auto& [k, v] : value.items()) {
                ChargeChars(k.size(), site);
                ChargeCopy(v, depth + 1, site);
            }
        } else if (value.is_array()) {
            CheckDepth(depth, site);
            for (const Json& v : value) ChargeCopy(v, depth + 1, site);
        }
    }

    // Creates the object, then applies its own keys, its components and its children, in that
    // order whatever order the file has. The object is placed under its parent first, so that
    // paths in error messages include the ancestors. Children come last because deferring them
    // depends on the active flag the keys may set.
    void BuildObject(const Json& entry, GameObject* parent, const std::string& context) {
        if (++m_src.objects > kMaxSceneObjects)
            Fail(entry, fmt::format("the scene grows past {} objects (templates or includes that multiply?)",
                                    kMaxSceneObjects));
        CheckNesting(entry);
        auto made = std::make_unique<GameObject>();
        GameObject& obj = parent ? parent->AddChildUnattached(std::move(made)) : m_out.scene->AddRoot(std::move(made));
        const Json* saved = m_context;
        // A copy without a position leaves the outer object as context, so errors inside it still
        // name a place in a file.
        if (m_src.positions.Find(&entry)) m_context = &entry;
        bool deferred = false;
        for (const auto& [key, value] : entry.items()) {
            try {
                if (key == "deferChildren")
                    deferred = PlainValue(value, FieldKind::Bool).As<bool>();
                else
                    ApplyObjectKey(obj, key, value);
            } catch (const FieldTypeError& e) {
                // Conversion errors know only the value, so the object, the key and the position
                // are added here.
                Fail(value, fmt::format("object {}, {}: {}", obj.Path(), key, e.what()));
            }
        }
        ++m_built;
        // Template copies and included files can build more objects than the estimate counted, so
        // the share is capped at 1.
        if (m_options.progress) m_options.progress->store(std::min(1.0f, float(m_built) / float(m_total)));
        if (auto c = entry.find("components"); c != entry.end()) {
            if (!c->is_array()) Fail(*c, fmt::format("object {}: \"components\" is an array", obj.Path()));
            for (const Json& comp : *c) BuildComponent(comp, obj);
        }
        if (auto ch = entry.find("children"); ch != entry.end()) {
            // Raised before the choice below, so that a deferred list records the same depth it
            // would have been built at.
            ++m_nesting;
            // One that is active at load would build them at once anyway. Inside deferred
            // children they are built with the rest: the scene order kept for a deferred list
            // has no room for another inside it.
            if (deferred && !m_options.buildDeferred && !m_resumed && !obj.activeInHierarchy())
                Defer(*ch, obj, context);
            else
                BuildList(*ch, &obj, context);
            --m_nesting;
        }
        m_context = saved;
    }

    void Defer(const Json& list, GameObject& obj, const std::string& context) {
        // Only the outer shape is checked at load; a mistake further inside shows when the
        // children are built.
        if (!list.is_array()) Fail(list, "expected an array of objects");
        for (const Json& entry : list)
            if (!entry.is_object()) Fail(entry, "expected an object");
        // A copy of its own, so the scene's files can go once it is linked.
        auto copy = std::make_unique<Json>(list);
        m_src.positions.Mirror(list, *copy);
        auto kept = std::make_unique<DeferredList>();
        kept->source = m_out.source;
        // Taken before the copy is handed to the source; the Json stays at the same heap address
        // after the move.
        kept->list = copy.get();
        m_src.deferredLists.push_back(std::move(copy));
        // Only the root carries over. The progress pointer leads to a counter of the load's
        // caller, which need not live until the children are built.
        kept->options.root = m_options.root;
        kept->templates = m_templates;
        kept->files = m_files;
        kept->openFiles = m_openFiles;
        kept->building = m_building;
        kept->nesting = m_nesting;
        kept->label = context;
        kept->root = m_root;
        obj.DeferChildren(std::move(kept));
    }

    // A file's own nesting is bounded, but templates and includes inside children stack up
    // without end, and building them goes deeper down the stack at every level.
    void CheckNesting(const Json& node) const {
        if (m_nesting >= kMaxSceneNesting)
            Fail(node, fmt::format("the scene nests children and includes deeper than {} levels", kMaxSceneNesting));
    }

    void ApplyObjectKey(GameObject& obj, const std::string& key, const Json& v) {
        if (key == "name") {
            // Paths split on '/', so an object with one in its name could not be reached by path.
            if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().find('/') != std::string::npos)
                throw FieldTypeError("a name is a non-empty string without '/'");
            obj.SetName(v.get<std::string>());
        } else if (key == "tag") {
            obj.SetTag(PlainValue(v, FieldKind::String).As<std::string>());
        } else if (key == "layer") {
            int layer = PlainValue(v, FieldKind::Int).As<int>();
            if (layer < 0 || layer > 31) throw FieldTypeError("a layer is 0 to 31");
            obj.SetLayer(layer);
        } else if (key == "active") {
            obj.SetActive(PlainValue(v, FieldKind::Bool).As<bool>());
        } else if (key == "position") {
            obj.transform().SetLocalPosition(Vec3(v));
        } else if (key == "rotation") {
            obj.transform().SetLocalRotation(PlainValue(v, FieldKind::Quat).As<glm::quat>());
        } else if (key == "scale") {
            obj.transform().SetLocalScale(Vec3(v));
        } else if (key != "components" && key != "children") {
            // The two excepted keys are handled by BuildObject once this loop is done. A misspelt
            // key fails the load instead of being ignored.
            throw FieldTypeError(fmt::format("unknown key \"{}\"", key));
        }
    }

    // Adds the component at once and sets its plain fields in file order. Reference fields wait
    // for the link stage, since their targets may not be built yet.
    void BuildComponent(const Json& entry, GameObject& obj) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            Fail(entry, fmt::format("object {}: a component is an object with a \"type\"", obj.Path()));
        const std::string typeName = entry["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) Fail(entry["type"], fmt::format("object {}: unknown component type \"{}\"", obj.Path(), typeName));
        if (!type->create)
            Fail(entry["type"], fmt::format("object {}: {} cannot be placed in a scene", obj.Path(), typeName));
        Component& c = obj.AddComponent(*type);
        for (const auto& [key, value] : entry.items()) {
            if (key == "type") continue;
            // Made only when needed: a scene's fields are many, and its paths long.
            auto where = [&, &key = key] {
                return fmt::format("object {}, component {}, field {}", obj.Path(), typeName, key);
            };
            // Taken before the field lookup, so a component field that is itself called "enabled"
            // could not be set from a scene.
            if (key == "enabled") {
                if (!value.is_boolean()) Fail(value, where() + ": expected true or false, got " + JsonKind(value));
                c.SetEnabled(value.get<bool>());
                continue;
            }
            const FieldInfo* field = type->FindField(key);
            if (!field)
                Fail(value, fmt::format("object {}, component {}: unknown field \"{}\"", obj.Path(), typeName, key));
            // A field needs a setter or, for events, an accessor that yields the event to add
            // listeners to. Static fields belong to no single component and are refused.
            if (field->isStatic || (!field->set && !field->event))
                Fail(value, where() + ": this field cannot be set from a scene");
            if (field->type.HoldsReferences()) {
                const std::string named = where();
                CheckReferenceShape(value, field->type, named);
                m_out.pending.push_back(std::make_unique<BuiltScene::Pending>(
                    BuiltScene::Pending{Ref<Component>(&c), field, &value, Where(value) + ": " + named}));
                continue;
            }
            try {
                field->set(&c, PlainValue(value, field->type));
            } catch (const FieldTypeError& e) {
                Fail(value, where() + ": " + e.what());
            }
        }
    }

    // Checks JSON kinds only; whether a path leads anywhere is known at linking. Listeners are
    // left for the linker to check one by one, and null is accepted as a reference to nothing.
    void CheckReferenceShape(const Json& value, const FieldType& type, const std::string& where) const {
        if (type.kind == FieldKind::Event) {
            if (!value.is_array()) Fail(value, where + ": expected a list of listeners, got " + JsonKind(value));
            return;
        }
        if (type.kind == FieldKind::Array) {
            if (!value.is_array()) Fail(value, where + ": expected an array, got " + JsonKind(value));
            for (const Json& e : value)
                if (!e.is_string() && !e.is_null()) Fail(e, where + ": expected a path, got " + JsonKind(e));
            return;
        }
        if (!value.is_string() && !value.is_null()) Fail(value, where + ": expected a path, got " + JsonKind(value));
    }

    BuiltScene& m_out;
    // The same source that m_out holds, which must not be replaced while the loader runs.
    SceneSource& m_src;
    const SceneBuildOptions& m_options;
    std::map<std::string, const Json*> m_templates;
    std::map<fs::path, const Json*> m_parsed;
    std::map<std::pair<fs::path, std::string>, ResolvedInclude> m_includes;
    std::vector<std::string> m_building;  // the templates whose objects are being built, outermost first
    int m_nesting = 0;                    // levels of children and includes around the entry being built
    std::vector<fs::path> m_files;
    std::vector<fs::path> m_openFiles;  // the same, resolved, for the include-cycle check
    fs::path m_root;                    // the scenes folder, resolved
    const Json* m_context = nullptr;    // the innermost object being built that has a position
    bool m_resumed = false;             // building deferred children
    std::size_t m_total = 1, m_built = 0;
};

// --- linking ----------------------------------------------------------------------------

class Linker {
public:
    Linker(Scene& scene, World& world) : m_scene(scene), m_world(world) {}

    // A leading slash means a lookup in this scene first, then in the persistent one. From /A/B,
    // "../../C" goes to A, then to the top level, then to the root C. A path that ends at the top
    // level or climbs past it gives null. Empty steps and "." stay in place, so "X/" equals "X".
    GameObject* Resolve(const std::string& path, GameObject& from) const {
        if (path.empty()) return nullptr;
        if (path[0] == '/') {
            if (GameObject* o = m_scene.Find(path)) return o;
            return m_world.persistentScene().Find(path);
        }
        // Relative: "." is the holder, ".." its parent; above a root is the scene's top level.
        GameObject* current = &from;
        bool atTop = false;
        std::size_t i = 0;
        while (true) {
            const std::size_t slash = path.find('/', i);
            const std::string step = path.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
            if (step == "..") {
                if (atTop) return nullptr;
                current = current->parent();
                atTop = current == nullptr;
            } else if (!step.empty() && step != ".") {
                current = atTop ? m_scene.FindRoot(step) : current->FindChild(step);
                atTop = false;
                if (!current) return nullptr;
            }
            if (slash == std::string::npos) break;
            i = slash + 1;
        }
        return atTop ? nullptr : current;
    }

    // Null gives an empty value. Otherwise the text is a path with an optional component type
    // after the last colon: "../Door:Lock" is the Lock on the sibling Door. Without a type, the
    // field's own component type is looked for; with one, the component found must still fit the
    // field's type, which the last check ensures.
    Value Reference(const Json& j, const FieldType& type, FieldKind kind, GameObject& owner) const {
        if (j.is_null()) return Value();
        std::string path = j.get<std::string>();
        std::string typeName;
        if (auto colon = path.rfind(':'); colon != std::string::npos) {
            typeName = path.substr(colon + 1);
            path = path.substr(0, colon);
        }
        GameObject* target = Resolve(path, owner);
        if (!target) throw FieldTypeError(fmt::format("no object at \"{}\"", path));
        if (kind == FieldKind::Object) {
            if (!typeName.empty()) throw FieldTypeError("an object reference names no component type");
            return Value(Ref<GameObject>(target));
        }
        const TypeInfo* want = type.componentType;
        if (!typeName.empty()) {
            want = TypeRegistry::Find(typeName);
            if (!want) throw FieldTypeError(fmt::format("unknown component type \"{}\"", typeName));
        }
        Component* c = target->GetComponent(*want);
        if (!c) throw FieldTypeError(fmt::format("{} has no {}", target->Path(), want->name));
        if (type.componentType && !type.componentType->isInstance(c))
            throw FieldTypeError(fmt::format("{} is not a {}", want->name, type.componentType->name));
        return Value(Ref<Component>(c));
    }

    // Turns one JSON listener into a call and appends it to the event only after all checks have
    // passed. The operation is picked by its name and the kind of its argument. Leaving out the
    // target means the type's live component, looked up at each firing.
    void Listener(const Json& j, SceneEvent& event, GameObject& owner) const {
        if (!j.is_object() || !j.contains("call") || !j["call"].is_string())
            throw FieldTypeError("a listener is {\"target\": path, \"call\": \"Type.Operation\", \"arg\": value}");
        for (const auto& [k, v] : j.items())
            if (k != "target" && k != "call" && k != "arg")
                throw FieldTypeError(fmt::format("unknown listener key \"{}\"", k));
        const std::string call = j["call"].get<std::string>();
        const std::size_t dot = call.find('.');
        if (dot == std::string::npos) throw FieldTypeError("\"call\" is \"Type.Operation\"");
        EventListener l;
        l.type = TypeRegistry::Find(call.substr(0, dot));
        if (!l.type) throw FieldTypeError(fmt::format("unknown component type \"{}\"", call.substr(0, dot)));
        const std::string opName = call.substr(dot + 1);
        const Json* arg = j.contains("arg") ? &j["arg"] : nullptr;
        l.op = FindOp(*l.type, opName, arg);
        if (!l.op)
            throw FieldTypeError(fmt::format("{} has no operation {} taking {}", l.type->name, opName,
                                             arg ? JsonKind(*arg) : std::string("no argument")));
        if (arg) l.argument = Argument(*arg, l.op->arg, owner);
        if (auto t = j.find("target"); t != j.end()) {
            if (!t->is_string()) throw FieldTypeError("\"target\" is a path");
            GameObject* target = Resolve(t->get<std::string>(), owner);
            if (!target) throw FieldTypeError(fmt::format("no object at \"{}\"", t->get<std::string>()));
            // Checked here so that a bad scene fails at linking. The component itself is not
            // stored, as the event looks it up again whenever it fires.
            if (!target->GetComponent(*l.type))
                throw FieldTypeError(fmt::format("{} has no {}", target->Path(), l.type->name));
            l.target = Ref<GameObject>(target);
            l.description = fmt::format("{} on {}", call, target->Path());
        } else {
            l.liveInstance = true;
            l.description = call + " (live instance)";
        }
        event.AddListener(std::move(l));
    }

private:
    // The JSON kind decides: 3 asks for an Int operation, 3.0 for a Float one, and a string for a
    // String operation first, then for one taking an object by path. Integers are tested before
    // numbers because they count as both. Null, arrays and objects match nothing.
    static const OpInfo* FindOp(const TypeInfo& type, const std::string& name, const Json* arg) {
        if (!arg) return type.FindOp(name, ArgKind::None);
        if (arg->is_boolean()) return type.FindOp(name, ArgKind::Bool);
        if (arg->is_number_integer()) return type.FindOp(name, ArgKind::Int);
        if (arg->is_number()) return type.FindOp(name, ArgKind::Float);
        if (arg->is_string()) {
            if (const OpInfo* op = type.FindOp(name, ArgKind::String)) return op;
            return type.FindOp(name, ArgKind::Object);
        }
        return nullptr;
    }
    Value Argument(const Json& arg, ArgKind kind, GameObject& owner) const {
        switch (kind) {
            case ArgKind::Int:
                return PlainValue(arg, FieldKind::Int);
            case ArgKind::Float:
                return PlainValue(arg, FieldKind::Float);
            case ArgKind::Bool:
                return PlainValue(arg, FieldKind::Bool);
            case ArgKind::String:
                return PlainValue(arg, FieldKind::String);
            case ArgKind::Object: {
                GameObject* target = Resolve(arg.get<std::string>(), owner);
                if (!target) throw FieldTypeError(fmt::format("no object at \"{}\"", arg.get<std::string>()));
                return Value(Ref<GameObject>(target));
            }
            case ArgKind::None:
                break;
        }
        return Value();
    }

    Scene& m_scene;
    World& m_world;
};

// The first failure, or empty when every reference resolved.
std::string LinkPending(const std::vector<std::unique_ptr<BuiltScene::Pending>>& pending, const Linker& linker) {
    // Stops at the first failure with the earlier fields already set, so the result is then only
    // partly linked. Listeners are appended, so a second run over the same list would add them
    // twice.
    for (const auto& p : pending) {
        Component* c = p->component.get();
        // The component was destroyed between building and linking, so there is nothing left to
        // set.
        if (!c) continue;
        const FieldType& type = p->field->type;
        try {
            if (type.kind == FieldKind::Event) {
                SceneEvent* event = p->field->event(c);
                for (const Json& l : *p->node) linker.Listener(l, *event, c->gameObject());
            } else if (type.kind == FieldKind::Array) {
                ValueArray items;
                for (const Json& e : *p->node)
                    items.push_back(linker.Reference(e, type, type.element, c->gameObject()));
                p->field->set(c, Value::Array(std::move(items)));
            } else {
                p->field->set(c, linker.Reference(*p->node, type, type.kind, c->gameObject()));
            }
        } catch (const std::exception& e) {
            return p->where + ": " + e.what();
        }
    }
    return {};
}

// Builds and links the waiting children under their owner as one step. After an error, the
// children past the count taken at the start are dropped and the message is returned, while those
// there before are kept. References resolve against the scene the owner is in now, which need not
// be the one it was loaded into.
std::string DeferredList::Build(GameObject& owner, World& world) {
    const std::size_t before = owner.children().size();
    BuiltScene out;
    out.source = source;
    std::string error;
    try {
        Loader(out, *this).BuildDeferred(*this, owner);
        error = LinkPending(out.pending, Linker(*owner.scene(), world));
    } catch (const std::exception& e) {
        error = e.what();
    }
    out.pending.clear();
    if (!error.empty()) owner.DropUnattachedChildren(before);
    return error;
}

}  // namespace

// Fills in the pending fields, then lets go of the parsed data. The order matters: pending nodes
// live in documents that KeepForDeferred may drop, so they are read and cleared first. On failure
// the error is stored and the source kept. When deferred lists are waiting, their own shares keep
// the source alive after the reset.
bool BuiltScene::Link(World& world) {
    if (!ok()) return false;
    error = LinkPending(pending, Linker(*scene, world));
    if (!error.empty()) return false;
    pending.clear();
    if (!source->deferredLists.empty()) source->KeepForDeferred();
    source.reset();
    return true;
}

namespace {
// Runs one load and turns a standard exception into the error string. After a failure the scene
// and its pending fields are dropped, so the caller gets either a built scene ready for linking or
// an error.
BuiltScene Build(const std::function<void(Loader&)>& run, std::string sceneName, int buildIndex,
                 const SceneBuildOptions& options) {
    BuiltScene out;
    out.scene = std::make_unique<Scene>(std::move(sceneName), buildIndex);
    Loader loader(out, options);
    try {
        run(loader);
    } catch (const std::exception& e) {
        out.error = e.what();
        out.scene.reset();
        out.pending.clear();
    }
    return out;
}
}  // namespace

BuiltScene BuildSceneFromFile(const fs::path& file, std::string sceneName, int buildIndex,
                              const SceneBuildOptions& options) {
    // Used for the label only: includes are resolved against options.root or, without one, the
    // including file's folder.
    const fs::path root = options.root.empty() ? file.parent_path() : options.root;
    std::error_code ec;
    // Runs outside Build, where an exception would reach the caller. With an error code, a failure
    // gives an empty path instead, and the label falls back to the full file path.
    const std::string label = fs::relative(file, root, ec).generic_string();
    return Build(
        [&](Loader& loader) {
            const std::string shown = label.empty() ? file.string() : label;
            // Reading happens inside the callback so that a missing file ends up in the error
            // string as well.
            loader.LoadTopLevel(ReadSceneFile(file, shown), shown, file);
        },
        std::move(sceneName), buildIndex, options);
}

BuiltScene BuildSceneFromText(const std::string& text, const std::string& fileLabel, std::string sceneName,
                              const SceneBuildOptions& options) {
    // The text need not come from a file; a path made from the root and the label serves as the
    // place its relative includes start from.
    return Build([&](Loader& loader) { loader.LoadTopLevel(text, fileLabel, options.root / fileLabel); },
                 std::move(sceneName), -1, options);
}

}  // namespace tb
