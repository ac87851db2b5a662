#pragma once

#include <exception>
#include <string>
#include <utility>

namespace Vitrane::VNShatter {

/// Ends an evaluation early. Whoever throws has emptied its own validity intervals, so that the
/// next evaluation tries again. The modifier shows `message` in the status line.
class ShatterException : public std::exception {
public:
    explicit ShatterException(std::string text) : message(std::move(text)) {}

    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};

/// The box of the modifier context is empty.
class ModBoxException : public ShatterException {
public:
    explicit ModBoxException(std::string text = "Sub-object selection: No selected items")
        : ShatterException(std::move(text)) {}
};

/// The input cannot be fragmented, nor repaired.
class InputMeshException : public ShatterException {
public:
    explicit InputMeshException(std::string text = "PreShatter: Input mesh invalid")
        : ShatterException(std::move(text)) {}

    /// Why, in words that tell the artist what to change; empty where nothing more is known.
    std::string reason;
};

/// There would be more elements than `max_tet_amount` allows.
class MaxTetRestrictException : public ShatterException {
public:
    explicit MaxTetRestrictException(std::string text = "Fragment is canceled. Increase Limit")
        : ShatterException(std::move(text)) {}
};

/// The Fragment stage was cancelled, or could not go on.
class CancelFragmentException : public ShatterException {
public:
    explicit CancelFragmentException(std::string text = "The Fragment process aborted")
        : ShatterException(std::move(text)) {}
};

/// The machine has too little memory for these settings.
class OutOfMemoryException : public CancelFragmentException {
public:
    OutOfMemoryException() : CancelFragmentException("Fragment is canceled. Not enough memory") {}
};

/// The Clustering stage was cancelled.
class CancelClusteringException : public ShatterException {
public:
    explicit CancelClusteringException(std::string text = "The Clustering process aborted")
        : ShatterException(std::move(text)) {}
};

}  // namespace Vitrane::VNShatter
