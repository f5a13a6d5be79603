// korvane: the terminal.
int KorvaneMain(int argc, char** argv);

int main(int argc, char** argv) { return KorvaneMain(argc, argv); }
