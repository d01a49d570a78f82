/*
 * Reads the definition that copies of a template share; a default-constructed template has none
 * and throws.
 */
#include "platform/Template.h"

#include "platform/Failure.h"
#include "platform/SceneObject.h"

namespace heist {

const std::string& Template::Name() const {
  if (!def_) throw MissingReference("template");
  return def_->name;
}

void Template::Build(SceneObject& root) const {
  if (!def_) throw MissingReference("template");
  // An empty builder is allowed and leaves the root untouched.
  if (def_->build) def_->build(root);
}

}  // namespace heist
