#pragma once

struct SubrecordModule;

// Posts: the kind of post an employee holds, since when (free text), its description and a
// note.
namespace PostModule {
const SubrecordModule& descriptor();
}
