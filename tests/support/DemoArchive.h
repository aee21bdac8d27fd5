#pragma once

class Database;

// A small, friendly archive for pictures of the program: a department tree, a dozen staff with
// photographs, and a few rows in the contract, leave, salary, transfer, address-book and
// daily-notes tables. Filled into the delivered database of a test program folder.
namespace DemoArchive {
void fill(Database& db);
}
