// Placeholder until the virtual pen program is built.
int main() { return 0; }
