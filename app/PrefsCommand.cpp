/*
 * Inspects and edits the key-value store from the command line, without starting the game. The
 * constructor registers the subcommands on the application's parser, which fills the key, value
 * and type flags during parsing. After that, RunDunmere asks selected() and writes() whether to
 * run the tool and whether a failed directory lock must stop it, then hands Run the database path.
 * Run opens the store, carries out the one chosen subcommand and returns the process exit code: 0
 * for success, 1 for an absent key or failed write, 2 for a value that does not fit its type, 4
 * for a store that did not open.
 */
#include "app/PrefsCommand.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/storage/KeyValueStore.h"

namespace dunmere {

namespace {

// Prints one tab-separated line of key, type and value; a key without a type or value prints
// nothing.
void PrintValue(const platform::KeyValueStore& store, const std::string& key) {
    auto type = store.TypeOf(key);
    auto value = store.Get(key);
    if (!type || !value) return;
    std::string text;
    if (auto* i = std::get_if<int>(&*value)) text = std::to_string(*i);
    if (auto* f = std::get_if<float>(&*value)) {
        char buf[64];
        // Nine significant digits tell any two floats apart, so 0.1 shows as 0.100000001.
        std::snprintf(buf, sizeof buf, "%.9g", *f);
        text = buf;
    }
    if (auto* s = std::get_if<std::string>(&*value)) text = *s;
    std::printf("%s\t%s\t%s\n", key.c_str(), std::string(platform::KeyValueStore::TypeName(*type)).c_str(),
                text.c_str());
}

}  // namespace

PrefsCommand::PrefsCommand(CLI::App& app) {
    prefs_ = app.add_subcommand("prefs", "Read or change the key-value store of the data directory");
    prefs_->require_subcommand(1);
    // The game's own options (--data-dir) may follow the subcommand.
    prefs_->fallthrough();
    list_ = prefs_->add_subcommand("list", "Every key with its type and value");
    get_ = prefs_->add_subcommand("get", "One key");
    // The parser keeps references to these members, so this object must stay at its address until
    // parsing is over. Sharing key_ is fine because exactly one subcommand is accepted.
    get_->add_option("key", key_)->required();
    set_ = prefs_->add_subcommand("set", "Write a key (type guessed from the value unless given)");
    set_->add_option("key", key_)->required();
    set_->add_option("value", value_)->required();
    auto* i = set_->add_flag("--int", asInt_, "Store as an integer");
    auto* f = set_->add_flag("--float", asFloat_, "Store as a float");
    auto* t = set_->add_flag("--text", asText_, "Store as text");
    // These two lines cover all three pairs, so at most one type flag gets through.
    i->excludes(f)->excludes(t);
    f->excludes(t);
    delete_ = prefs_->add_subcommand("delete", "Remove a key");
    delete_->add_option("key", key_)->required();
    for (CLI::App* sub : {list_, get_, set_, delete_}) sub->fallthrough();
}

bool PrefsCommand::selected() const { return prefs_->parsed(); }
bool PrefsCommand::writes() const { return set_->parsed() || delete_->parsed(); }

int PrefsCommand::Run(const std::filesystem::path& storeFile) {
    std::error_code ec;
    std::filesystem::create_directories(storeFile.parent_path(), ec);
    platform::KeyValueStore::OpenProblem problem = platform::KeyValueStore::OpenProblem::None;
    std::string error;
    auto store = platform::KeyValueStore::OpenSqliteAsIs(storeFile, problem, error);
    if (!store) {
        std::fprintf(stderr, "dunmere: the store %s %s (%s); it is left as it is\n", storeFile.c_str(),
                     problem == platform::KeyValueStore::OpenProblem::Damaged ? "is damaged" : "cannot be opened now",
                     error.c_str());
        return 4;
    }
    if (list_->parsed()) {
        for (const auto& key : store->Keys()) PrintValue(*store, key);
        return 0;
    }
    if (get_->parsed()) {
        if (!store->HasKey(key_)) {
            std::fprintf(stderr, "no key '%s'\n", key_.c_str());
            return 1;
        }
        PrintValue(*store, key_);
        return 0;
    }
    if (delete_->parsed()) {
        // Looked up before the deletion, since afterwards an absent key and a removed one look
        // alike.
        bool had = store->HasKey(key_);
        store->DeleteKey(key_);
        if (!had) std::fprintf(stderr, "no key '%s' (nothing deleted)\n", key_.c_str());
        return had ? 0 : 1;
    }
    if (set_->parsed()) {
        const char* s = value_.c_str();
        char* end = nullptr;
        // strtol and strtof report overflow through errno but never clear it, so it is reset
        // before each call.
        errno = 0;
        long asLong = std::strtol(s, &end, 10);
        bool isInt = !value_.empty() && *end == '\0' && errno == 0 && asLong >= INT32_MIN && asLong <= INT32_MAX;
        errno = 0;
        float asFl = std::strtof(s, &end);
        bool isFloat = !value_.empty() && *end == '\0' && errno == 0;
        // Without a flag the key keeps the type it has; only a new key takes the type its value reads as.
        bool wantInt = asInt_, wantFloat = asFloat_, wantText = asText_;
        if (!wantInt && !wantFloat && !wantText) {
            if (auto type = store->TypeOf(key_)) {
                wantInt = *type == platform::KeyValueStore::Type::Int;
                wantFloat = *type == platform::KeyValueStore::Type::Float;
                wantText = *type == platform::KeyValueStore::Type::String;
            } else {
                // For a new key, 12 becomes an integer, 1.5 a float and abc text; 3000000000
                // exceeds INT32_MAX and so becomes a float.
                wantInt = isInt;
                wantFloat = !isInt && isFloat;
                wantText = !isInt && !isFloat;
            }
        }
        bool ok;
        if (wantInt) {
            if (!isInt) {
                std::fprintf(stderr, "'%s' is not an integer (%d to %d)\n", value_.c_str(), INT32_MIN, INT32_MAX);
                return 2;
            }
            ok = store->SetInt(key_, static_cast<int>(asLong));
        } else if (wantFloat) {
            // strtof also accepts "inf" and "nan", which isFloat lets through, hence the separate
            // finiteness test.
            if (!isFloat || !std::isfinite(asFl)) {
                std::fprintf(stderr, "'%s' is not a finite number\n", value_.c_str());
                return 2;
            }
            ok = store->SetFloat(key_, asFl);
        } else {
            ok = store->SetString(key_, value_);
        }
        if (!ok) {
            std::fprintf(stderr, "could not write '%s'\n", key_.c_str());
            return 1;
        }
        // Read back from the store, so the output shows which type was chosen.
        PrintValue(*store, key_);
        return 0;
    }
    return 2;
}

}  // namespace dunmere
