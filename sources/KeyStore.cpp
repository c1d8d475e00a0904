/*
 * Holds the one key store the program uses and converts settings text between two forms.
 * WithStoredKeys swaps references for the keys the store reads back, and PlaceKeys writes plain
 * keys into the store and leaves a reference in their place. Both pass the text through
 * ChangeKeyLines with a callback that returns a line's new value, or nullopt to leave the line as
 * it is. Until UseKeyStore is given a store, PlaceKeys leaves every key in the file and every
 * reference counts as unread.
 */
#include "sources/KeyStore.h"

#include "sources/core/KeyReferences.h"

namespace tw {

namespace {
std::unique_ptr<KeyStore>& Store() {
    // A function-local static is built on first use; replacing it through UseKeyStore destroys the
    // store it held.
    static std::unique_ptr<KeyStore> store;
    return store;
}

std::string InTheFile(const std::string& path) {
    return path + ", readable by you only";
}
} // namespace

void UseKeyStore(std::unique_ptr<KeyStore> store) {
    Store() = std::move(store);
}

KeyStore* CurrentKeyStore() {
    return Store().get();
}

std::string WithStoredKeys(std::string_view file, const std::string& path, std::vector<ProfileProblem>* problems,
                           bool keepUnread) {
    KeyStore* store = CurrentKeyStore();
    return ChangeKeyLines(file, [&](const KeyLine& line) -> std::optional<std::string> {
        const std::optional<std::string> name = ReferencedName(line.value);
        if (!name)
            return std::nullopt;
        // With no store the read fails like a refused one, so the reference goes down the same
        // path.
        KeyStore::Result read = store ? store->Read(*name) : KeyStore::Result{false, {}, "no keyring answers"};
        if (read.ok)
            return std::move(read.value);
        // Only a line in the keys section adds its own name; any other section's key is named by
        // its section alone.
        if (problems)
            problems->push_back({path, 0,
                                 "the key of " + line.section + (line.section == kKeysSection ? " " + line.name : "") +
                                     " is kept in " + (store ? store->Name() : "the system keyring") +
                                     ", which did not give it: " + read.error + "; nothing is sent with it"});
        // An empty value sends nothing in place of the key; nullopt keeps the reference so a
        // rewrite of the file does not lose it.
        return keepUnread ? std::nullopt : std::optional<std::string>(std::string());
    });
}

PlacedKeys PlaceKeys(std::string_view file, const std::string& path) {
    KeyStore* store = CurrentKeyStore();
    if (!store)
        return {std::string(file), {}};
    std::string refused;
    std::string text = ChangeKeyLines(file, [&](const KeyLine& line) -> std::optional<std::string> {
        // A line already holding a reference is left alone, and once one write is refused no later
        // line is tried, so those keys stay as plain text and the note gives only the first error.
        if (ReferencedName(line.value) || !refused.empty())
            return std::nullopt;
        const KeyStore::Result written = store->Write(line.StoreName(), line.value);
        if (!written.ok) {
            refused = written.error;
            return std::nullopt;
        }
        // The reference replaces the value only after the store has taken the key.
        return ReferenceTo(line.StoreName());
    });
    if (refused.empty())
        return {std::move(text), {}};
    return {std::move(text),
            store->Name() + " did not take the keys (" + refused + "); they are kept in " + InTheFile(path) + "."};
}

std::string WhereKeysAreKept(const std::string& path) {
    KeyStore* store = CurrentKeyStore();
    const std::string why = store ? store->Unavailable() : "no keyring was found";
    // The store is used only when it exists and its probe answers with an empty reason.
    if (store && why.empty())
        return "Keys are kept in " + store->Name() + "; engines.ini keeps only a reference to each.";
    return "Keys are kept in " + InTheFile(path) + " (" + why + ").";
}

} // namespace tw
