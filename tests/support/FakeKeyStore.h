#pragma once

#include "sources/KeyStore.h"

#include <map>
#include <memory>
#include <string>

namespace tw::test {

// A key store of the test's own: what it holds, and whether it answers.
// Installed for the program while the test lives; none again afterwards.
class FakeKeyStore : public KeyStore {
public:
    struct State {
        std::map<std::string, std::string> keys;
        // Why it does not read or write now (locked, refused); empty: it does.
        std::string refuseReads;
        std::string refuseWrites;
    };

    static std::shared_ptr<State> Install() {
        auto state = std::make_shared<State>();
        UseKeyStore(std::make_unique<FakeKeyStore>(state));
        return state;
    }

    explicit FakeKeyStore(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::string Name() const override { return "the test keyring"; }
    Result Read(const std::string& name) override {
        if (!state_->refuseReads.empty())
            return {false, {}, state_->refuseReads};
        const auto found = state_->keys.find(name);
        if (found == state_->keys.end())
            return {false, {}, "the entry could not be found"};
        return {true, found->second, {}};
    }
    Result Write(const std::string& name, const std::string& key) override {
        if (!state_->refuseWrites.empty())
            return {false, {}, state_->refuseWrites};
        state_->keys[name] = key;
        return {true, {}, {}};
    }
    std::string Unavailable() override { return state_->refuseReads; }

private:
    std::shared_ptr<State> state_;
};

// Removes the test's store at the end of a scope.
struct KeyStoreScope {
    ~KeyStoreScope() { UseKeyStore(nullptr); }
};

} // namespace tw::test
