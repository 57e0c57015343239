// The floor of a process's start-up: a C++ program that prints a line, as
// `morlit --version` does, and nothing else.
#include <iostream>

int main() { std::cout << "hello\n"; }
