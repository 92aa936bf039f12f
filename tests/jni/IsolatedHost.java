import java.lang.reflect.InvocationTargetException;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Paths;
import java.util.Arrays;

/**
 * Runs the host class the way an Android app's classes live: in a class
 * loader of their own, out of the system class loader's sight. A thread the
 * game's library attached sees only the system class loader, so a lookup of
 * the host class made there fails, as it does on a phone.
 *
 * Arguments: HOST_CLASSES_DIR, then the host class's own arguments.
 */
public final class IsolatedHost {
    static final String HOST = "com.moravu.Velloric.AndroidNDKHelper";

    public static void main(String[] args) throws Exception {
        try {
            Class.forName(HOST, false, ClassLoader.getSystemClassLoader());
            System.out.println("FAIL the host class is on the class path: this run would prove nothing");
            System.exit(1);
        } catch (ClassNotFoundException expected) {
            System.out.println("ok   the system class loader cannot see the host class");
        }
        URL classes = Paths.get(args[0]).toUri().toURL();
        try (URLClassLoader own = new URLClassLoader(new URL[] {classes}, IsolatedHost.class.getClassLoader())) {
            Class<?> host = Class.forName(HOST, true, own);
            if (host.getClassLoader() != own) {
                System.out.println("FAIL the host class came from another loader");
                System.exit(1);
            }
            try {
                host.getMethod("main", String[].class).invoke(null, (Object) Arrays.copyOfRange(args, 1, args.length));
            } catch (InvocationTargetException e) {
                throw new RuntimeException(e.getCause());
            }
        }
    }
}
