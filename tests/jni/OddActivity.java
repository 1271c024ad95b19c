package com.quintavo.game;

/** A host whose methods are missing, have other signatures, are not static or throw. */
public class OddActivity {
    private static final StringBuilder calls = new StringBuilder();

    public static String takeCalls() {
        String text = calls.toString();
        calls.setLength(0);
        return text;
    }

    /** Wrong argument type. */
    public static void shareApp(String arg) { calls.append("shareApp(String);"); }

    /** Wrong result type. */
    public static int rateApp(int arg) { calls.append("rateApp:int;"); return arg; }

    /** Not static. */
    public void showHighScore(int arg) { calls.append("showHighScore(instance);"); }

    public static void enterGame(int arg) {
        calls.append("enterGame:").append(arg).append(';');
        throw new IllegalStateException("the host refused");
    }

    public static String getPicturePath(int arg) {
        calls.append("getPicturePath:").append(arg).append(';');
        return null;
    }

    public static void enterMenu(int arg) { calls.append("enterMenu:").append(arg).append(';'); }
}
