// Entry point: until the Linux platform is assembled this only builds.
int main() { return 0; }
