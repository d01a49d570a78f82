/*
 * Guards the shared definition: an empty template throws on either call, while one without a
 * builder leaves the root untouched.
 */
#include "platform/core/Template.h"

#include "platform/core/Failure.h"
#include "platform/core/SceneObject.h"

namespace heist {

const std::string& Template::Name() const {
  if (!def_) throw MissingReference("template");
  return def_->name;
}

void Template::Build(SceneObject& root) const {
  if (!def_) throw MissingReference("template");
  if (def_->build) def_->build(root);
}

}  // namespace heist
