#pragma once

struct SubrecordModule;

// The daily notes: a diary of dated entries with a category, a title and a text.
namespace DailyNotesModule {
const SubrecordModule& descriptor();
}
