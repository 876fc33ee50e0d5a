#pragma once
// What a consent view (or a consent request) answered: the states it reports, or an error text. Built either from
// a list (no error) or from an error (no list).
#include <memory>
#include <string>
#include <vector>

#include "framework/privacy/ConsentState.h"

namespace Tessaril::Privacy {

class ConsentViewResult {
public:
    // An empty list, no error.
    ConsentViewResult() : states_(std::make_shared<const std::vector<ConsentState>>()) {}
    explicit ConsentViewResult(std::vector<ConsentState> consentsStates)
        : states_(std::make_shared<const std::vector<ConsentState>>(std::move(consentsStates))) {}
    static ConsentViewResult FromError(std::string error) {
        ConsentViewResult r;
        r.states_.reset();
        r.error_ = std::move(error);
        return r;
    }

    // Empty on success.
    const std::string& Error() const { return error_; }
    bool HasError() const { return !error_.empty(); }
    // Null on error.
    const std::vector<ConsentState>* ConsentsStates() const { return states_.get(); }

private:
    std::string error_;
    std::shared_ptr<const std::vector<ConsentState>> states_;  // shared: results are copied through tasks
};

}  // namespace Tessaril::Privacy
