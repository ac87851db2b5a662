#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

/// Scenes as JSON text: the time and the nodes, with their objects, materials, modifiers, contexts,
/// parameters, keys, texture maps and gizmos. What was shared stays shared, and every float comes
/// back exactly. What modifiers keep in their contexts is not saved.
namespace Host {

class SceneFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Throws `SceneFileError` when the scene holds an object or a map of a kind that files cannot.
std::string SaveScene();

/// Replaces the scene, as after `Interface::Reset`. The modifiers' plug-ins must be loaded. Throws
/// `SceneFileError` with a one-line reason, and changes nothing, when `text` is no sound scene.
void LoadScene(std::string_view text);

}  // namespace Host
