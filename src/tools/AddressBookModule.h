#pragma once

struct SubrecordModule;

// The address book: names and contact details of anyone, colleagues or not, kept apart from
// the personnel records; an entry can be filled from a current employee.
namespace AddressBookModule {
const SubrecordModule& descriptor();
}
