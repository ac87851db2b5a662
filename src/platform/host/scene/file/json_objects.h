#pragma once

#include <memory>

#include "platform/host/objects/object.h"
#include "platform/host/objects/texmap.h"
#include "platform/host/scene/file/json_values.h"

/// The objects and texture maps of a scene file. Each function throws `SceneFileError`.
namespace Host::SceneFile {

Json writeObject(const Object& object);
std::shared_ptr<Object> readObject(const Field& field);

Json writeTexmap(const Texmap& map);
std::shared_ptr<Texmap> readTexmap(const Field& field);

}  // namespace Host::SceneFile
