#pragma once

namespace marlet::BeadDrop {

void prepare();

} // namespace marlet::BeadDrop
